// The typing rules of a load, from the host's settings, and the columns it keeps as text.
#ifndef GRIDSEND_WKGRID_TYPING_RULES_H
#define GRIDSEND_WKGRID_TYPING_RULES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wkgrid/cell_typing.h"
#include "wkgrid/wkgrid.h"

namespace wk {

// The rules the settings ask for: noTyping, zonesToUtc, the empty texts and the names of the
// text columns (comma-separated lists; empty items are skipped, the others taken exactly as
// written), the date format; decimalComma for WK_DECIMAL_COMMA (the loader turns it on for
// WK_DECIMAL_AUTO when the file asks for it). error is "" or says what is wrong (a date
// format that cannot be read); the rules are then not to be used.
TypingRules TypingRulesFrom(const WkLoadSettings& settings, std::string& error);

// The items of a comma-separated list, empty ones left out; none for null.
std::vector<std::string> CommaList(const char* list);

// Column number of letters A .. Z, AA ..., in either case; 0 for anything else.
int64_t ColumnOfLetters(std::string_view letters);

// Settles rules.textColumns for a worksheet of `columns` columns from rules.textColumnNames.
// titles holds the fields of the header row as the file has them (none without a header
// row). A name is first the title of every column that has it (compared with the field and
// with its stored form), else the letters of a column. False with a message for a name that
// is neither.
bool ResolveTextColumns(TypingRules& rules, const std::vector<std::string>& titles,
                        int64_t columns, std::string& error);

}  // namespace wk

#endif
