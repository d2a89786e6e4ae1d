// Which workbook a load reads.
#include "wkgrid/spreadsheet/spreadsheet_input.h"

namespace wk {

// Refuses standard input before any loader runs, then passes all arguments unchanged to whichever
// ReadWorkbook is linked in.
bool LoadSpreadsheet(int32_t kind, const char* path, const SheetChoice& choice,
                     const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error) {
  // Only "-" alone matches, so "-a.xls" passes; path must not be null.
  if (path[0] == '-' && path[1] == '\0') {
    error = "a workbook is read from a file, not from standard input";
    return false;
  }
  return ReadWorkbook(kind, path, choice, plan, out, textsCut, error);
}

}  // namespace wk
