/*
 * Turns the text of a cell range into column and row numbers and tests these against a worksheet's
 * size. Each corner is parsed on its own and must be used up whole, so blanks, signs or a missing
 * part make the text no range. The corners are not sorted, and the size check allows for that.
 */
#include "cli/cell_range.h"

#include <algorithm>
#include <cctype>

namespace gs::cli {
namespace {

// One corner such as "AB12": at most 3 letters (up to column 18,278) and 1 to 10 digits.
std::optional<std::pair<int32_t, int32_t>> ParseCorner(const std::string& s) {
  std::size_t i = 0;
  int64_t column = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && i < 4) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c < 'A' || c > 'Z') return std::nullopt;
    // Letters are digits from 1 to 26, with no zero: AB is 1 * 26 + 2 = 28.
    column = column * 26 + (c - 'A' + 1);
    ++i;
  }
  if (i == 0 || i > 3 || i == s.size()) return std::nullopt;
  int64_t row = 0;
  std::size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    // Ten digits fit easily in 64 bits, so the INT32_MAX test below sees the true value.
    if (s[i] < '0' || s[i] > '9' || digits >= 10) return std::nullopt;
    row = row * 10 + (s[i] - '0');
  }
  if (row < 1 || row > INT32_MAX) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

}  // namespace

std::optional<CellRange> ParseCellRange(const std::string& text) {
  std::size_t colon = text.find(':');
  auto first = ParseCorner(text.substr(0, colon));
  if (!first) return std::nullopt;
  // A single cell is a range with equal corners.
  auto second = first;
  if (colon != std::string::npos) {
    second = ParseCorner(text.substr(colon + 1));
    if (!second) return std::nullopt;
  }
  return CellRange{first->first, first->second, second->first, second->second};
}

std::string CheckRangeInside(const CellRange& r, int32_t columns, int32_t rows) {
  // Only the far edges need testing, since ParseCorner lets no number below 1 through.
  int32_t lastCol = std::max(r.col1, r.col2);
  int32_t lastRow = std::max(r.row1, r.row2);
  if (lastCol > columns)
    return "the range reaches column " + std::to_string(lastCol) + ", but the worksheet has " +
           std::to_string(columns);
  if (lastRow > rows)
    return "the range reaches row " + std::to_string(lastRow) + ", but the worksheet has " +
           std::to_string(rows) + " data rows";
  return {};
}

}  // namespace gs::cli
