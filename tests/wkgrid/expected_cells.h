// What the cells of a loaded workbook must show, checked as a table: each cell's kind, date
// kind (and with it the date category) and displayed text.
#ifndef GRIDSEND_TESTS_WKGRID_EXPECTED_CELLS_H
#define GRIDSEND_TESTS_WKGRID_EXPECTED_CELLS_H

#include <gtest/gtest.h>

#include <vector>

#include "tests/wkgrid/load_with.h"

struct Expected {
  const char* what;
  int32_t column, row;
  uint8_t kind, dateKind;
  const char* shown;
};

inline void Check(GsSheet sheet, const std::vector<Expected>& cells) {
  for (const Expected& e : cells) {
    SCOPED_TRACE(e.what);
    CellRecord r;
    ASSERT_TRUE(Read(sheet, e.column, e.row, r));
    EXPECT_EQ(r.bytes[CELL_KIND_BYTE], e.kind);
    EXPECT_EQ(r.bytes[CELL_DATE_KIND_BYTE], e.dateKind);
    EXPECT_EQ(r.bytes[CELL_FORMAT_CATEGORY_BYTE], e.dateKind != 0 ? FORMAT_CATEGORY_DATE : 0);
    EXPECT_EQ(Shown(sheet, e.column, e.row), e.shown);
  }
}

inline constexpr uint8_t Num = CELL_KIND_NUMBER, Txt = CELL_KIND_TEXT, Empty = CELL_KIND_EMPTY;
inline constexpr uint8_t Error = 16;  // an error cell's kind

#endif
