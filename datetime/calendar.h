/* Calendar and clock arithmetic on DayNumbers: days since 1 January 4713 BC of the Julian
   calendar (day 0), with the time of day as the fraction. Julian up to 2 September 1752,
   Gregorian from 14 September 1752. Pure functions; compiles as C and as C++. */
#ifndef GRIDSEND_DATETIME_CALENDAR_H
#define GRIDSEND_DATETIME_CALENDAR_H

#include <stdint.h>

#include "datetime/toolkit_api.h"

GS_EXTERN_C_BEGIN

GS_TOOLKIT_API int DateToDayNumber(int32_t month, int32_t day, int32_t year, double* out);
GS_TOOLKIT_API int32_t JulianDayCount(int32_t month, int32_t day, int32_t year);
GS_TOOLKIT_API int32_t GregorianDayCount(int32_t month, int32_t day, int32_t year);
GS_TOOLKIT_API int IsLeapYear(int32_t offsetYear);
GS_TOOLKIT_API int DayNumberToDate(const double* value, int32_t* month, int32_t* day, int32_t* year);
GS_TOOLKIT_API void JulianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year);
GS_TOOLKIT_API void GregorianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year);
GS_TOOLKIT_API int WeekdayIndex(const double* value);
GS_TOOLKIT_API int FractionToTime(const double* value, uint16_t* hours, uint16_t* minutes,
                          uint16_t* seconds, uint16_t* milliseconds);
GS_TOOLKIT_API int TimeToFraction(uint16_t hours, uint16_t minutes, uint16_t seconds,
                          uint16_t milliseconds, double* out);

GS_EXTERN_C_END

#endif
