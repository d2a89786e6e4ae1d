// Internal: the character classes and the number reading the date and time texts use. They are
// those of the C runtime's "C" locale whatever the process's locale is, so a text reads the
// same under every locale.
#ifndef GRIDSEND_DATETIME_TEXT_SCAN_H
#define GRIDSEND_DATETIME_TEXT_SCAN_H

#include <cstdint>

namespace gs::datetime {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// isspace: space, tab, newline, vertical tab, form feed, carriage return.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The blanks that bound a number group: space, tab and newline.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// atoi's reading (leading white space, one optional sign, digits up to the first non-digit,
// 0 when there are none) with a defined result for every text: a number beyond 32 bits
// saturates at INT32_MAX or INT32_MIN.
int32_t ReadDecimal(const char* text);

}  // namespace gs::datetime

#endif
