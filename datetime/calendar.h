/* Calendar and clock arithmetic on DayNumbers: days since 1 January 4713 BC of the Julian
   calendar (day 0), with the time of day as the fraction. Julian up to 2 September 1752,
   Gregorian from 14 September 1752. Pure functions; compiles as C and as C++.

   Dates are month, day, year, with no year 0 (-1 is 1 BC; a year 0 counts as 1 BC). Days
   outside their month carry linearly into the neighbouring months, and months outside 1..12
   carry into the years (13 is January of the next year, 0 December of the year before).
   Day counts are reckoned in 64 bits and saturate at the int32 bounds.
   A DayNumber is read as trunc(value) held to 0 .. 538,592,031, the range in which the
   calendar is exact: negative values and NaN read as day 0 (1 January 4713 BC), larger values
   and +infinity as day 538,592,031. Pointer arguments must be valid. */
#ifndef GRIDSEND_DATETIME_CALENDAR_H
#define GRIDSEND_DATETIME_CALENDAR_H

#include <stdint.h>

#include "toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API int DateToDayNumber(int32_t month, int32_t day, int32_t year, double* out);
GS_TOOLKIT_API int32_t JulianDayCount(int32_t month, int32_t day, int32_t year);
GS_TOOLKIT_API int32_t GregorianDayCount(int32_t month, int32_t day, int32_t year);
GS_TOOLKIT_API int IsLeapYear(int32_t offsetYear);
GS_TOOLKIT_API int DayNumberToDate(const double* value, int32_t* month, int32_t* day, int32_t* year);
GS_TOOLKIT_API void JulianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year);
GS_TOOLKIT_API void GregorianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year);
GS_TOOLKIT_API int WeekdayIndex(const double* value);
/* The time of day of |value|, to the nearest millisecond; NaN and the infinities give 00:00. */
GS_TOOLKIT_API int FractionToTime(const double* value, uint16_t* hours, uint16_t* minutes,
                          uint16_t* seconds, uint16_t* milliseconds);
/* (h * 3600000 + m * 60000 + s * 1000 + ms) / 86400000, with no range check. */
GS_TOOLKIT_API int TimeToFraction(uint16_t hours, uint16_t minutes, uint16_t seconds,
                          uint16_t milliseconds, double* out);

GS_EXTERN_C_END

#endif
