// Locale information on Windows: the user's settings through GetLocaleInfoA, unless a test
// has installed a seam table.
#include <windows.h>

#include "platform/locale_info.h"
#include "platform/locale_seam.h"

extern "C" int GS_WINAPI GsGetLocaleInfo(uint32_t locale, uint32_t lctype, char* buffer,
                                         int length) {
  int result = 0;
  if (gs::platform::LocaleSeamRead(lctype, buffer, length, &result)) return result;
  if (length < 0 || (length > 0 && buffer == nullptr)) return 0;
  return GetLocaleInfoA(static_cast<LCID>(locale), static_cast<LCTYPE>(lctype), buffer, length);
}
