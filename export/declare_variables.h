// Declaring one engine variable per column.
#pragma once

#include <cstdint>
#include <string_view>

struct VariableDeclaration {
  int32_t type;  // 1 numeric, 2 text, 4 date
  int32_t width;
  int32_t decimals;
};

// The declaration of a column of columnType under format; in all-strings mode every column
// is a text of width 255.
VariableDeclaration DeclarationFor(int32_t columnType, int32_t format, int32_t allStrings);

// The title without white space (space, tab, LF, VT, FF, CR) at either end.
std::string_view TrimTitle(std::string_view title);
