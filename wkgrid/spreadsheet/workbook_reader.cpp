// The loader of each kind of workbook, where the loaders are linked in.
#include "wkgrid/spreadsheet/spreadsheet_input.h"

namespace wk {

bool ReadWorkbook(int32_t kind, const char* path, const SheetChoice& choice,
                  const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error) {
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
