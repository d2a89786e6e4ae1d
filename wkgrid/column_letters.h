#ifndef GRIDSEND_WKGRID_COLUMN_LETTERS_H
#define GRIDSEND_WKGRID_COLUMN_LETTERS_H

#include <cstdint>
#include <string>

namespace wk {

// The letters of column 1, 2, ...: A .. Z, AA .. AZ, BA, ..., ZZ, AAA, ... ("" below 1).
std::string ColumnLetters(int64_t column);

}  // namespace wk

#endif
