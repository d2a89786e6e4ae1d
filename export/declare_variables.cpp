/*
 * Maps a column's type to the type, width and decimals the engine is given, and trims the title
 * that names the variable.
 */
#include "export/declare_variables.h"

#include "export/column_typing.h"
#include "export/format_code.h"

VariableDeclaration DeclarationFor(int32_t columnType, int32_t format, int32_t allStrings) {
  if (allStrings != 0) return {2, 255, 0};
  switch (columnType) {
    case kColumnNumeric: return {1, IsDbase(format) ? 30 : 0, 15};
    case kColumnDate: return {4, 0, 15};
    default: return {2, 255, 0};
  }
}

std::string_view TrimTitle(std::string_view title) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const size_t first = title.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = title.find_last_not_of(kWhiteSpace);
  // The view points into the caller's title: for " ab ", first 1 and last 2 give length 2.
  return title.substr(first, last - first + 1);
}
