// The kind of workbook a path names and the choice of its worksheet: the same in every build,
// whether or not it reads workbooks.
#include <cstring>
#include <string>
#include <vector>

#include "wkgrid/spreadsheet/spreadsheet_input.h"

namespace wk {
namespace {

// Only s is folded to lower case, and only for A to Z, so the suffix must be given in lower case:
// "Book.XLSX" matches ".xlsx".
bool EndsWithNoCase(const char* s, const char* suffix) {
  const std::size_t n = std::strlen(s), m = std::strlen(suffix);
  if (n < m) return false;
  for (std::size_t i = 0; i < m; ++i) {
    char c = s[n - m + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

// The extension outranks inputType; 0 means the path is not to be read as a workbook.
int32_t SpreadsheetKind(const char* path, int32_t inputType) {
  if (EndsWithNoCase(path, ".xlsx")) return WK_INPUT_XLSX;
  if (EndsWithNoCase(path, ".ods")) return WK_INPUT_ODS;
  if (EndsWithNoCase(path, ".xls")) return WK_INPUT_XLS;
  const bool delimitedName = EndsWithNoCase(path, ".csv") || EndsWithNoCase(path, ".tsv") ||
                             EndsWithNoCase(path, ".tab") || EndsWithNoCase(path, ".txt");
  // A delimited extension overrules a declared workbook type: with WK_INPUT_XLSX, "a.csv" gives 0
  // but "a.dat" gives WK_INPUT_XLSX.
  if (!delimitedName &&
      (inputType == WK_INPUT_XLSX || inputType == WK_INPUT_ODS || inputType == WK_INPUT_XLS))
    return inputType;
  return 0;
}

// Returns the sheet's position counted from 1, or 0 with error set.
int32_t PickSheet(const SheetChoice& choice, const std::vector<std::string>& names,
                  std::string& error) {
  if (names.empty()) {
    error = "the workbook holds no worksheet";
    return 0;
  }
  if (!choice.name.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == choice.name) return static_cast<int32_t>(i + 1);
  }
  // Also reached when a given name matched nothing, so a valid index then decides.
  if (choice.index >= 1 && static_cast<std::size_t>(choice.index) <= names.size())
    return choice.index;
  // With neither name nor index the first sheet is taken; an unmatched name with index 0 goes on
  // to the error.
  if (choice.name.empty() && choice.index == 0) return 1;
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + ("'" + n + "'");
  error = "the workbook has no worksheet " +
          (choice.name.empty() ? std::to_string(choice.index) : "'" + choice.name + "'") +
          " (it has " + std::to_string(names.size()) + ": " + list + ")";
  return 0;
}

}  // namespace wk
