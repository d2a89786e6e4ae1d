/* The user's locale vocabulary for dates and times, read live on every call.
   Compiles as C and as C++. */
#ifndef GRIDSEND_DATETIME_LOCALE_VOCABULARY_H
#define GRIDSEND_DATETIME_LOCALE_VOCABULARY_H

#include <stdint.h>

#include "datetime/toolkit_api.h"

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
