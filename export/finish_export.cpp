#include "export/finish_export.h"

#include "export/message_capture.h"
#include "export/messages.h"
#include "outside/engine.h"
#include "platform/resource_module.h"
#include "platform/user_interface.h"

int32_t FinishExport(GsEnvironment handle, const std::string& givenMessage, GsModule keptModule,
                     int32_t result, int32_t closeFiles) {
  std::string message = givenMessage;
  // The engine writes the end of its file, and puts it in place, only here: a run that has
  // written every row has still failed when the close fails (a full disk, a failed rename),
  // and the target was left as it was. That must not be reported as a written file.
  if (closeFiles != 0 && handle >= 0 && TBW_CloseFiles(handle) < 0 && result == 1) {
    message = EngineMessage(handle);
    result = 0;
  }
  if (handle >= 0) TBW_CloseEnvironment(handle);
  GsSetResourceModule(keptModule);
  if (!message.empty() && !KeptInsteadOfShown(message)) {
    GsMessageBeep(GS_BEEP_DEFAULT);
    GsMessageBox(message.c_str(), GS_MB_OK);
  }
  return result;
}
