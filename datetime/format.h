/* Date and time texts written under date and time patterns. Compiles as C and as C++.

   Date letters: M d y g; time letters: H h m s u t (case-sensitive, counted in runs); every
   other character is copied. FormatDatePart and FormatTimePart return 80-byte storages of
   their own that their next call overwrites; a text past 79 characters is cut there.
   FormatDateTime returns the length of the date text plus that of the time text, and writes
   them joined by one blank into out when they fit with room to spare (length + 2 < outLength),
   else outLength - 1 '#' characters; an outLength of 0 writes nothing. */
#ifndef GRIDSEND_DATETIME_FORMAT_H
#define GRIDSEND_DATETIME_FORMAT_H

#include <stdint.h>

#include "toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API uint16_t FormatDateTime(const double* value, const char* datePattern,
                               const char* timePattern, char* out, uint16_t outLength);
GS_TOOLKIT_API const char* FormatDatePart(const double* value, const char* pattern);
GS_TOOLKIT_API const char* FormatTimePart(const double* value, const char* pattern);

GS_EXTERN_C_END

#endif
