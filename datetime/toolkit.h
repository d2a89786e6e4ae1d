/* The date and time toolkit as the native plug-in exports it, each function under its Gs name:
   GsIsLeapYear is IsLeapYear and so on, the same in every argument and result. The toolkit's
   text operations hand back storage of their own that the next call of the same operation
   overwrites. One thread at a time. Compiles as C and as C++. */
#ifndef GRIDSEND_DATETIME_TOOLKIT_H
#define GRIDSEND_DATETIME_TOOLKIT_H

#include <stdint.h>

#include "../platform/api.h"

GS_EXTERN_C_BEGIN

/* Day numbers (days since 1 January 4713 BC, Julian; the fraction is the time of day),
   calendar dates with no year 0, times of day and weekdays (0 Monday). */
GS_API int GsDateToDayNumber(int32_t month, int32_t day, int32_t year, double* out);
GS_API int32_t GsJulianDayCount(int32_t month, int32_t day, int32_t year);
GS_API int32_t GsGregorianDayCount(int32_t month, int32_t day, int32_t year);
GS_API int GsIsLeapYear(int32_t offsetYear);
GS_API int GsDayNumberToDate(const double* value, int32_t* month, int32_t* day, int32_t* year);
GS_API void GsJulianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year);
GS_API void GsGregorianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year);
GS_API int GsWeekdayIndex(const double* value);
GS_API int GsFractionToTime(const double* value, uint16_t* hours, uint16_t* minutes,
                            uint16_t* seconds, uint16_t* milliseconds);
GS_API int GsTimeToFraction(uint16_t hours, uint16_t minutes, uint16_t seconds,
                            uint16_t milliseconds, double* out);

/* The user's locale: its date order (0 MDY, 1 DMY, 2 YMD, 3 unknown), patterns and names. */
GS_API uint8_t GsLocaleDateOrder(void);
GS_API const char* GsLocaleDatePattern(void);
GS_API const char* GsLocaleTimePattern(void);
GS_API const char* GsAbbrevDayName(int8_t weekday);
GS_API const char* GsFullDayName(int8_t weekday);
GS_API const char* GsAbbrevMonthName(int32_t month);
GS_API const char* GsFullMonthName(int32_t month);

/* Date and time texts under patterns of field letters. */
GS_API uint16_t GsFormatDateTime(const double* value, const char* datePattern,
                                 const char* timePattern, char* out, uint16_t outLength);
GS_API const char* GsFormatDatePart(const double* value, const char* pattern);
GS_API const char* GsFormatTimePart(const double* value, const char* pattern);

/* Reading date and time texts. */
GS_API int GsParseTime(const char* text, double* out);
GS_API int GsParseDateTime(const char* text, double* out);
GS_API void GsShiftFields(int32_t* values, uint16_t count, int32_t shift, int32_t fill);
GS_API int GsHasDoubleZero(const char* text);

GS_EXTERN_C_END

#endif
