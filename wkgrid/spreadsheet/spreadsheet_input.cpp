// Which workbook a load reads and which of its worksheets; the loaders of this build.
#include "wkgrid/spreadsheet/spreadsheet_input.h"

namespace wk {

bool LoadSpreadsheet(int32_t kind, const char* path, const SheetChoice& choice,
                     const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error) {
  if (path[0] == '-' && path[1] == '\0') {
    error = "a workbook is read from a file, not from standard input";
    return false;
  }
  switch (kind) {
    case WK_INPUT_XLSX: return LoadXlsx(path, choice, plan, out, textsCut, error);
    case WK_INPUT_ODS: return LoadOds(path, choice, plan, out, textsCut, error);
    case WK_INPUT_XLS: return LoadXls(path, choice, plan, out, textsCut, error);
    default: break;
  }
  error = "not a workbook this library reads";
  return false;
}

}  // namespace wk
