#include "export/finish_export.h"

#include "outside/engine.h"
#include "platform/resource_module.h"
#include "platform/user_interface.h"

int32_t FinishExport(GsEnvironment handle, const std::string& message, GsModule keptModule,
                     int32_t result, int32_t closeFiles) {
  if (closeFiles != 0 && handle >= 0) TBW_CloseFiles(handle);
  if (handle >= 0) TBW_CloseEnvironment(handle);
  GsSetResourceModule(keptModule);
  if (!message.empty()) {
    GsMessageBeep(GS_BEEP_DEFAULT);
    GsMessageBox(message.c_str(), GS_MB_OK);
  }
  return result;
}
