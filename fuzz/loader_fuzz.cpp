// The worksheet loader on any bytes, comma- or tab-separated, with or without a header row;
// then every cell and title of a loaded worksheet is read back through the six functions.
// Input: one byte of options (bit 0: header; bits 1-2: ',' '\t' ';' or the delimiter 0 = ','),
// one byte of the error buffer's size, then the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "format_checks.h"
#include "wkgrid/wkgrid.h"

namespace {

void CheckText(const char* text, size_t room) {
  const size_t n = strnlen(text, room);
  if (n >= room || n > 255) std::abort();
  if (!gs_checks::IsUtf8({text, n})) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const int32_t delimiters[] = {',', '\t', ';', 0};
  WkLoadOptions options{data[0] & 1, delimiters[(data[0] >> 1) & 3]};
  const int32_t errorSize = data[1] % 80;  // 0 included: nothing may be written then
  std::unique_ptr<char[]> error(new char[errorSize + 1]);
  error[errorSize] = 'Z';  // the byte past the size the loader was given
  GsSheet sheet = 12345;
  const int32_t ok = WkLoadBuffer(reinterpret_cast<const char*>(data + 2), size - 2, &options,
                                  &sheet, error.get(), errorSize);
  if (error[errorSize] != 'Z') std::abort();
  if (ok != 1) {
    if (ok != 0 || sheet != 0) std::abort();
    if (errorSize > 0) CheckText(error.get(), static_cast<size_t>(errorSize));
    return 0;
  }
  if (sheet == 0) std::abort();
  const int32_t columns = WkSheetColumns(sheet), rows = WkSheetRows(sheet);
  if (columns < 0 || rows < 0) std::abort();
  char buffer[256];
  for (int32_t c = 1; c <= columns; ++c) {
    const int32_t n = GetColumnTitle(sheet, c, buffer);
    if (n < 0 || static_cast<size_t>(n) != strnlen(buffer, 256)) std::abort();
    CheckText(buffer, 256);
    for (int32_t r = 1; r <= rows; ++r) {
      CellRecord cell;
      if (ReadCell(sheet, &cell, c, r, 1, 0) != 0) std::abort();
      const int32_t t = GetCellText(&cell, buffer);
      if (t < 0 || static_cast<size_t>(t) != strnlen(buffer, 256)) std::abort();
      CheckText(buffer, 256);
      int32_t scratch = 0;
      const char* shown = FormatCellText(0, &cell, &scratch, 15, 2);
      if (shown == nullptr) std::abort();
      CheckText(shown, 256);
      double v = 0;
      GetCellNumber(&cell, &v);
    }
  }
  CellRecord outside;
  if (ReadCell(sheet, &outside, columns + 1, 1, 1, 0) == 0) std::abort();
  if (ReadCell(sheet, &outside, 1, rows + 1, 1, 0) == 0) std::abort();
  WkDestroySheet(sheet);
  return 0;
}
