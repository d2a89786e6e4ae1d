/*
 * Readers take the separator from here, find it in their text, then walk back to its number.
 */
#include "datetime/parse_common.h"

#include "datetime/text_scan.h"
#include "platform/locale_info.h"

namespace gs::datetime {

char LocaleSeparatorChar(uint32_t lctype, char fallback) {
  char buffer[8];
  if (GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, lctype, buffer, sizeof buffer) == 0) return fallback;
  // A blank separator would stop ScanStart on itself, short of the number before it.
  if (buffer[0] == '\0' || IsSpace(buffer[0])) return fallback;
  return buffer[0];
}

// The separator must point into text, since only a blank or the text's start ends the walk.
const char* ScanStart(const char* text, const char* separator) {
  const char* p = separator;
  while (p != text && !IsBlank(*p)) --p;
  return p;
}

}  // namespace gs::datetime
