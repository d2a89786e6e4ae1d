// Internal: what the time and the date reader share.
#ifndef GRIDSEND_DATETIME_PARSE_COMMON_H
#define GRIDSEND_DATETIME_PARSE_COMMON_H

#include <cstdint>

namespace gs::datetime {

// The first character of the locale's separator item, read into 8 bytes. A read that fails,
// an empty separator and a white-space one (which cannot mark a field between blanks) give
// the fallback.
char LocaleSeparatorChar(uint32_t lctype, char fallback);

// From the separator back to the start of its number group: the first blank met (space, tab,
// newline), looking at the separator's own position first, or the text's first character,
// which is taken without being looked at.
const char* ScanStart(const char* text, const char* separator);

}  // namespace gs::datetime

#endif
