// This build reads no workbooks: a host on it brings its own worksheets, and the library
// loads delimited files alone.
#include "wkgrid/spreadsheet/spreadsheet_input.h"

namespace wk {

bool LoadSpreadsheet(int32_t, const char*, const SheetChoice&, const LoadPlan&, GsSheet*,
                     int64_t*, std::string& error) {
  error = "this build reads CSV and TSV files only, not xlsx, ods or xls workbooks";
  return false;
}

}  // namespace wk
