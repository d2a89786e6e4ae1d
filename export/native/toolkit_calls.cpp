// The Gs names of the toolkit's functions (datetime/toolkit.h), in the native plug-in.
#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/locale_vocabulary.h"
#include "datetime/parse.h"
#include "datetime/toolkit.h"

// Month comes first, then day, then year, as in the other calendar wrappers. All three are
// int32_t, so a swapped pair compiles and reaches the calendar code unnoticed.
int GsDateToDayNumber(int32_t month, int32_t day, int32_t year, double* out) {
  return DateToDayNumber(month, day, year, out);
}

int32_t GsJulianDayCount(int32_t month, int32_t day, int32_t year) {
  return JulianDayCount(month, day, year);
}

// Has the same signature as the Julian wrapper, so only the name keeps the two calendars apart;
// turn a count back with the function of its own calendar.
int32_t GsGregorianDayCount(int32_t month, int32_t day, int32_t year) {
  return GregorianDayCount(month, day, year);
}

int GsIsLeapYear(int32_t offsetYear) { return IsLeapYear(offsetYear); }

int GsDayNumberToDate(const double* value, int32_t* month, int32_t* day, int32_t* year) {
  return DayNumberToDate(value, month, day, year);
}

void GsJulianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year) {
  JulianDayToDate(count, month, day, year);
}

void GsGregorianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year) {
  GregorianDayToDate(count, month, day, year);
}

int GsWeekdayIndex(const double* value) { return WeekdayIndex(value); }

int GsFractionToTime(const double* value, uint16_t* hours, uint16_t* minutes, uint16_t* seconds,
                     uint16_t* milliseconds) {
  return FractionToTime(value, hours, minutes, seconds, milliseconds);
}

int GsTimeToFraction(uint16_t hours, uint16_t minutes, uint16_t seconds, uint16_t milliseconds,
                     double* out) {
  return TimeToFraction(hours, minutes, seconds, milliseconds, out);
}

uint8_t GsLocaleDateOrder(void) { return LocaleDateOrder(); }

// Hands on the toolkit's pointer without a copy. The cell conversion tests this same result for
// null and puts "" in its place before formatting.
const char* GsLocaleDatePattern(void) { return LocaleDatePattern(); }

const char* GsLocaleTimePattern(void) { return LocaleTimePattern(); }

// weekday is int8_t while GsWeekdayIndex returns int, so passing that result straight in narrows
// it.
const char* GsAbbrevDayName(int8_t weekday) { return AbbrevDayName(weekday); }

const char* GsFullDayName(int8_t weekday) { return FullDayName(weekday); }

const char* GsAbbrevMonthName(int32_t month) { return AbbrevMonthName(month); }

const char* GsFullMonthName(int32_t month) { return FullMonthName(month); }

// outLength has 16 bits, so a size of 65,536 held in a wider type would arrive as 0. The export
// itself passes 40 for a date and time text.
uint16_t GsFormatDateTime(const double* value, const char* datePattern, const char* timePattern,
                          char* out, uint16_t outLength) {
  return FormatDateTime(value, datePattern, timePattern, out, outLength);
}

const char* GsFormatDatePart(const double* value, const char* pattern) {
  return FormatDatePart(value, pattern);
}

const char* GsFormatTimePart(const double* value, const char* pattern) {
  return FormatTimePart(value, pattern);
}

int GsParseTime(const char* text, double* out) { return ParseTime(text, out); }

int GsParseDateTime(const char* text, double* out) { return ParseDateTime(text, out); }

// values is the caller's own array, passed without a copy. count has 16 bits: 65,537 would arrive
// as 1.
void GsShiftFields(int32_t* values, uint16_t count, int32_t shift, int32_t fill) {
  ShiftFields(values, count, shift, fill);
}

int GsHasDoubleZero(const char* text) { return HasDoubleZero(text); }
