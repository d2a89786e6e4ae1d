#include "wkgrid/column_letters.h"

#include <algorithm>

namespace wk {

std::string ColumnLetters(int64_t column) {
  std::string s;
  // Bijective base 26: there is no zero digit, so each step takes one off first.
  while (column > 0) {
    --column;
    s.push_back(static_cast<char>('A' + column % 26));
    column /= 26;
  }
  std::reverse(s.begin(), s.end());
  return s;
}

}  // namespace wk
