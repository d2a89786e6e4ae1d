// A cell as a worksheet shows it through the library's public calls, for comparing two
// worksheets cell by cell.
#ifndef GRIDSEND_TESTS_WKGRID_SHOWN_CELL_H
#define GRIDSEND_TESTS_WKGRID_SHOWN_CELL_H

#include <gtest/gtest.h>

#include <string>

#include "wkgrid/wkgrid.h"

struct Shown {
  uint8_t kind = 0, category = 0, dateKind = 0;
  double number = 0;
  std::string text;
  bool operator==(const Shown&) const = default;
};

inline Shown At(GsSheet sheet, int32_t column, int32_t row) {
  Shown s;
  CellRecord r;
  EXPECT_EQ(ReadCell(sheet, &r, column, row, 1, 0), 0);
  s.kind = r.bytes[CELL_KIND_BYTE];
  s.category = r.bytes[CELL_FORMAT_CATEGORY_BYTE];
  s.dateKind = r.bytes[CELL_DATE_KIND_BYTE];
  GetCellNumber(&r, &s.number);
  s.text = FormatCellText(1, &r, nullptr, 15, 2);
  return s;
}

#endif
