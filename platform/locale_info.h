/* Locale information in the role of GetLocaleInfoA(LOCALE_USER_DEFAULT, ...).
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_LOCALE_INFO_H
#define GRIDSEND_PLATFORM_LOCALE_INFO_H

#include <stddef.h>
#include <stdint.h>

#include "platform/api.h"

#define GS_LOCALE_USER_DEFAULT 0x0400u

#define GS_LOCALE_SDATE 0x1Du            /* date separator */
#define GS_LOCALE_STIME 0x1Eu            /* time separator */
#define GS_LOCALE_IDATE 0x21u            /* date order: "0" MDY, "1" DMY, "2" YMD */
#define GS_LOCALE_S1159 0x28u            /* AM designator */
#define GS_LOCALE_S2359 0x29u            /* PM designator */
#define GS_LOCALE_SDAYNAME1 0x2Au        /* full day names, Monday .. Sunday: 0x2A..0x30 */
#define GS_LOCALE_SABBREVDAYNAME1 0x31u  /* abbreviated day names, Monday .. Sunday: 0x31..0x37 */
#define GS_LOCALE_SMONTHNAME1 0x38u      /* full month names, January .. December: 0x38..0x43 */
#define GS_LOCALE_SABBREVMONTHNAME1 0x44u /* abbreviated month names: 0x44..0x4F */

GS_EXTERN_C_BEGIN

/* Windows' contract: copies the item's text with its terminator into buffer and returns the
   number of bytes written, terminator included; 0 on failure (unknown locale or item, or a
   buffer too small, in which case the buffer's contents are unspecified).
   A length of 0 asks for the size needed without writing. */
GS_API int GS_WINAPI GsGetLocaleInfo(uint32_t locale, uint32_t lctype, char* buffer, int length);

/* Test seam. An installed table replaces the live locale for every later call until
   GsLocaleSeamReset. Items missing from the table fail (result 0). */
typedef struct GsLocaleItem {
  uint32_t lctype;
  const char* text; /* NULL: the read of this item fails */
} GsLocaleItem;

/* The table is copied; count 0 with a null table installs an empty table (every read fails). */
GS_API void GsLocaleSeamInstall(const GsLocaleItem* items, size_t count);
GS_API void GsLocaleSeamReset(void);

GS_EXTERN_C_END

#endif
