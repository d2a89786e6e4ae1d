/*
 * Turns the host's load settings into typing rules, then fits the text columns to one worksheet.
 * TypingRulesFrom only splits the column names, as it has no titles or width to match them with.
 * ResolveTextColumns needs those names and turns them into one flag per column.
 */
#include "wkgrid/typing_rules.h"

#include "wkgrid/host_cell_text.h"

namespace wk {

std::vector<std::string> CommaList(const char* list) {
  std::vector<std::string> items;
  if (list == nullptr) return items;
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // Without a further comma, comma is npos and substr takes the whole rest: "NA,,x" gives NA and
    // x.
    const std::string_view item = rest.substr(0, comma);
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return items;
}

TypingRules TypingRulesFrom(const WkLoadSettings& settings, std::string& error) {
  error.clear();
  TypingRules rules;
  rules.decimalComma = settings.decimalMark == WK_DECIMAL_COMMA;
  rules.noTyping = settings.noTyping != 0;
  rules.zonesToUtc = settings.zonesToUtc != 0;
  rules.emptyTexts = CommaList(settings.emptyTexts);
  rules.textColumnNames = CommaList(settings.textColumns);
  if (settings.dateFormat != nullptr &&
      !DatePattern::Compile(settings.dateFormat, rules.dateFormat, error)) {
    error = "--date-format: " + error;
  }
  return rules;
}

int64_t ColumnOfLetters(std::string_view letters) {
  // Past seven letters every column number is beyond any worksheet (and 64 bits hold it).
  if (letters.empty() || letters.size() > 7) return 0;
  int64_t column = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    // Base 26 with digits 1 to 26 and no zero: "AB" gives 1 * 26 + 2 = 28.
    column = column * 26 + (c - 'A' + 1);
  }
  return column;
}

bool ResolveTextColumns(TypingRules& rules, const std::vector<std::string>& titles,
                        int64_t columns, std::string& error) {
  rules.textColumns.clear();
  if (rules.textColumnNames.empty()) return true;
  std::vector<std::string> stored;
  stored.reserve(titles.size());
  for (const std::string& t : titles) stored.push_back(StoredFileText(t));
  std::vector<uint8_t> text(static_cast<std::size_t>(columns > 0 ? columns : 0), 0);
  for (const std::string& name : rules.textColumnNames) {
    bool found = false;
    // titles may hold more fields than the worksheet has columns; the second bound keeps the
    // writes inside text.
    for (std::size_t c = 0; c < titles.size() && c < text.size(); ++c) {
      // The search goes on after a match, so a title that occurs twice marks both columns.
      if (titles[c] == name || stored[c] == name) text[c] = 1, found = true;
    }
    if (!found) {
      const int64_t c = ColumnOfLetters(name);
      if (c >= 1 && c <= columns) text[static_cast<std::size_t>(c - 1)] = 1, found = true;
    }
    if (!found) {
      error = "--text: no column '" + name + "'";
      return false;
    }
  }
  // Stored only once every name is resolved, so a failure leaves textColumns empty.
  rules.textColumns = std::move(text);
  return true;
}

}  // namespace wk
