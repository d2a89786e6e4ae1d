// Cell ranges as the command line writes them: A1:C100, or one cell such as B7.
#ifndef GRIDSEND_CLI_CELL_RANGE_H
#define GRIDSEND_CLI_CELL_RANGE_H

#include <cstdint>
#include <optional>
#include <string>

namespace gs::cli {

// Two corners, in the order given; columns from 1 (A), rows from the first data row.
struct CellRange {
  int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
};

// Parses "A1:C100" (letters in either case; either corner first) or "B7". nullopt when the
// text is no range.
std::optional<CellRange> ParseCellRange(const std::string& text);

// Empty when both corners lie inside a worksheet of columns x rows, else why not.
std::string CheckRangeInside(const CellRange& range, int32_t columns, int32_t rows);

}  // namespace gs::cli

#endif
