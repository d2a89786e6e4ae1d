// One export: load the worksheet, make a window for it, and hand both to the plug-in.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/cell_range.h"
#include "cli/file_type.h"
#include "cli/host_ui.h"
#include "cli/interrupts.h"
#include "cli/plugin_entry.h"
#include "cli/run.h"
#include "platform/file_replace.h"
#include "platform/window_handles.h"
#include "wkgrid/wkgrid.h"

namespace gs::cli {
namespace {

int InputError(const std::string& text) {
  std::fprintf(stderr, "gridsend: %s\n", text.c_str());
  return ExitUsage;
}

// The worksheet and the window, released on every way out.
struct Worksheet {
  GsSheet sheet = 0;
  GsWindow window = 0;
  ~Worksheet() {
    if (window != 0) GsDestroyWindow(window);
    if (sheet != 0) WkDestroySheet(sheet);
  }
};

// True when both paths name one file (the same device and inode), through links too.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

int RunExport(const ExportOptions& o) {
  InstallInterruptHandlers();
  const bool toStandardOutput = o.output == "-";
  std::string type;
  if (o.type) {
    type = *o.type;
  } else if (toStandardOutput) {
    return InputError("writing to standard output (-) needs --type");
  } else if (auto fromPath = FileTypeFromPath(o.output)) {
    type = *fromPath;
  } else {
    return InputError("cannot tell the file type from '" + o.output + "'; give --type");
  }
  std::string path = o.output;
  if (toStandardOutput) {
    const char* standardOutput = GsStandardOutputPath();
    if (standardOutput == nullptr) {
      return InputError("this build cannot write to standard output; give an output file");
    }
    path = standardOutput;
  }
  if (SameFile(o.input, path)) return InputError("the output file is the input file: " + o.output);
  std::optional<CellRange> range;
  if (o.range) {
    range = ParseCellRange(*o.range);
    if (!range) return InputError("'" + *o.range + "' is no range such as A1:C100");
  }

  std::string error;
  if (!BindPlugin(error)) return InputError(error);

  Worksheet w;
  WkLoadOptions load{o.header ? 1 : 0, 0};
  char loadError[512];
  if (!WkLoadFile(o.input.c_str(), &load, &w.sheet, loadError, sizeof loadError))
    return InputError(loadError);
  int32_t columns = WkSheetColumns(w.sheet);
  int32_t rows = WkSheetRows(w.sheet);
  if (!range) {
    if (rows == 0) return InputError("'" + o.input + "' has no data rows");
    range = CellRange{1, 1, columns, rows};
  }
  std::string outside = CheckRangeInside(*range, columns, rows);
  if (!outside.empty()) return InputError(outside);

  w.window = GsCreateWindow();
  if (w.window == 0) return InputError("no window handle is left");
  GsSetWindowText(w.window, o.input.c_str());

  HostUi ui(o.mixedDates, o.progress);
  int32_t colFirst = std::min(range->col1, range->col2);
  int32_t colLast = std::max(range->col1, range->col2);
  int32_t rowCount = std::max(range->row1, range->row2) - std::min(range->row1, range->row2) + 1;
  ui.Watch(w.sheet, colFirst, colLast, rowCount);

  uint16_t written = CallExportData(1, 1, w.window, w.sheet, range->col1, range->row1,
                                    range->col2, range->row2, path.c_str(), type.c_str());
  return written == 1 ? ExitWritten : ExitExportFailed;
}

int RunVersion() {
  std::string error;
  if (!BindPlugin(error)) return InputError(error);
  // The plug-in writes at most 66 bytes; the rest is margin.
  char text[256] = {};
  uint16_t length = 0;
  uint32_t version = CallIdentifyVersion(reinterpret_cast<GsVersionTarget>(text), &length);
  std::printf("%s\n", text);
  return version != 0 ? ExitWritten : ExitExportFailed;
}

}  // namespace gs::cli
