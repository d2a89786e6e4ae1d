// WkGetCellError: an error cell told from the other kinds, for a plug-in that asks by name.
#include <cstring>
#include <string_view>

#include "wkgrid/cell_record.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"

using namespace wk;

extern "C" {

// Goes by the cell in the worksheet, not the record's kind byte, so a formula holding an error is
// found before ResolveFormula has run.
int32_t GS_WINAPI WkGetCellError(CellRecord* record, char* text, int32_t size) {
  std::string_view error;
  bool found = false;
  const RecordPlace p = LocateRecord(record);
  if (p.cell != nullptr && p.cell->kind == WK_KIND_ERROR) {
    error = p.sheet->TextView(p.cell->Text());
    found = true;
  } else if (p.cell != nullptr && p.cell->kind == CELL_KIND_FORMULA) {
    const Formula* f = p.sheet->FormulaAt(p.cell->Text());
    if (f != nullptr && f->valueKind == WK_KIND_ERROR) {
      error = f->hasDisplay ? p.sheet->TextView(f->display) : p.sheet->TextView(f->text);
      found = true;
    }
  }
  // The answer does not depend on the buffer: a null text or a size below 1 only skips the copy.
  if (text == nullptr || size < 1) return found ? 1 : 0;
  const std::size_t limit = static_cast<std::size_t>(size) - 1;
  // One byte is kept for the NUL: size 8 takes seven bytes of text.
  const std::size_t n = error.size() <= limit ? error.size() : CutHostOnCharBoundary(error, limit);
  // With no error found the view's data is null, which memcpy must not get even for zero bytes;
  // text becomes "".
  if (n > 0) std::memcpy(text, error.data(), n);
  text[n] = '\0';
  return found ? 1 : 0;
}

}  // extern "C"
