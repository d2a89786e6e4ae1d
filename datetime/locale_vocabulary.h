/* The user's locale vocabulary for dates and times, read live on every call.
   Compiles as C and as C++.

   Each text operation returns its own storage, which its next call overwrites: the date
   pattern 16 bytes, the time pattern 20 (room for three separators of 3 characters),
   abbreviated names 16 and full names 32. A separator is the locale's whole text, also when
   that is empty; one the locale cannot give, or gives longer than 3 characters, is replaced by
   "/" (date) or ":" (time). A name it cannot give, or that does not fit, is the empty text. LocaleDateOrder: 0 month-day-year,
   1 day-month-year, 2 year-month-day, 3 when the locale cannot be read. */
#ifndef GRIDSEND_DATETIME_LOCALE_VOCABULARY_H
#define GRIDSEND_DATETIME_LOCALE_VOCABULARY_H

#include <stdint.h>

#include "toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API uint8_t LocaleDateOrder(void);
GS_TOOLKIT_API const char* LocaleDatePattern(void);
GS_TOOLKIT_API const char* LocaleTimePattern(void);
GS_TOOLKIT_API const char* AbbrevDayName(int8_t weekday);
GS_TOOLKIT_API const char* FullDayName(int8_t weekday);
GS_TOOLKIT_API const char* AbbrevMonthName(int32_t month);
GS_TOOLKIT_API const char* FullMonthName(int32_t month);

GS_EXTERN_C_END

#endif
