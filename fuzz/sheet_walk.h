// What every loader fuzz target checks of a loaded worksheet: every title and cell reads back
// as UTF-8 within the library's longest text, through each of the reading functions.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "format_checks.h"
#include "wkgrid/wkgrid.h"

inline void CheckText(const char* text, size_t room) {
  const size_t n = strnlen(text, room);
  if (n >= room || n > WK_MAX_TEXT_BYTES) std::abort();
  if (!gs_checks::IsUtf8({text, n})) std::abort();
}

inline void ReadEveryCell(GsSheet sheet, int32_t columns, int32_t rows) {
  std::vector<char> buffer(WK_MAX_TEXT_BYTES + 1);
  for (int32_t c = 1; c <= columns; ++c) {
    const int32_t n = GetColumnTitle(sheet, c, buffer.data());
    if (n < 0 || static_cast<size_t>(n) != strnlen(buffer.data(), buffer.size())) std::abort();
    CheckText(buffer.data(), buffer.size());
    for (int32_t r = 1; r <= rows; ++r) {
      CellRecord cell;
      if (ReadCell(sheet, &cell, c, r, 1, 0) != 0) std::abort();
      const int32_t t = GetCellText(&cell, buffer.data());
      if (t < 0 || static_cast<size_t>(t) != strnlen(buffer.data(), buffer.size())) std::abort();
      CheckText(buffer.data(), buffer.size());
      int32_t scratch = 0;
      const char* shown = FormatCellText(0, &cell, &scratch, 15, 2);
      if (shown == nullptr) std::abort();
      CheckText(shown, buffer.size());
      double v = 0;
      GetCellNumber(&cell, &v);
    }
  }
}
