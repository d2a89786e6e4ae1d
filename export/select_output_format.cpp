#include "export/select_output_format.h"

#include <string>

#include "export/format_code.h"
#include "export/message_capture.h"
#include "export/messages.h"
#include "outside/engine.h"
#include "platform/text.h"
#include "platform/user_interface.h"

namespace {

struct OutputFormat {
  const char* fileType;
  int32_t formatCode;
  int32_t delimiter;  // 0: not a delimited type
};

// Tested from the top; the whole text must match, letters in any case.
constexpr OutputFormat kOutputFormats[] = {
    {"xls", kFormatXls, 0},         {"db", kFormatParadox, 0},      {"db2", kFormatDbase2, 0},
    {"db3", kFormatDbase3, 0},      {"wks", kFormatWks, 0},         {"wq1", kFormatWq1, 0},
    {"wrk", kFormatWrk, 0},         {"csv", kFormatDelimited, ','}, {"tab", kFormatDelimited, '\t'},
    {"txt", kFormatDelimited, '\t'},
};

}  // namespace

int32_t SelectOutputFormat(const char* fileType, int32_t* formatCode, GsEnvironment handle) {
  for (const OutputFormat& f : kOutputFormats) {
    if (GsStrICmp(fileType, f.fileType) != 0) continue;
    *formatCode = f.formatCode;
    if (f.delimiter != 0) {
      TBW_TxtDelimiter(handle, f.delimiter);
      TBW_TxtWriteSchema(handle, 0);
      TBW_TxtQuoteChar(handle, 0);  // no quote character
    }
    return 1;
  }
  // Shown at once, with the stop icon and without a beep.
  const std::string unsupported = LoadMessage(kStringUnsupportedFormat);
  if (!KeptInsteadOfShown(unsupported)) GsMessageBox(unsupported.c_str(), GS_MB_ICONHAND);
  return 0;
}
