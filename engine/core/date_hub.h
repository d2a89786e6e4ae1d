// The one place where the engine turns the values of Date variables into each format's own
// dates. A Date value counts days from 30 December 1899 (day 0), with the time of day as its
// fraction; the calendar is the toolkit's (Julian up to 2 September 1752, Gregorian after),
// the same one the worksheet library reads dates with.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace tblw {

struct CivilDate {
  int32_t year = 0;   // no year 0: -1 is 1 BC
  int32_t month = 0;  // 1..12
  int32_t day = 0;    // 1..31
};

struct ClockTime {
  uint16_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
};

// The DayNumber (days since 1 January 4713 BC) of day 0 of a Date value.
inline constexpr int32_t kDateValueEpochDayNumber = 2415019;

// The calendar date of a Date value; nullopt when it is not a finite number or lies outside
// 1 January 4713 BC .. 31 December 9999.
std::optional<CivilDate> DateValueToCivil(double value);
// Whether DateValueToCivil gives a date, without working the date out.
bool DateValueInRange(double value);
// The time of day of a Date value's fraction, rounded to the millisecond (never 24:00).
ClockTime DateValueTime(double value);
// True when the value carries a time of day (a fraction of at least half a millisecond).
bool DateValueHasTime(double value);

// A serial or a day fraction rounded to the whole millisecond, as readers show a time: a date
// that came as a day number of the toolkit carries binary noise in its last bits, which a
// reader would show as 08:29:59.99 for 08:30 (and cut to 08:29:59). Exact for every serial up
// to 9999, whose milliseconds stay below 2^53.
inline double RoundToMillisecond(double days) {
  constexpr double kMsPerDay = 86400000.0;
  return std::round(days * kMsPerDay) / kMsPerDay;
}

// 31 December 9999 as a Date value.
inline constexpr double kLastDateValue = 2958465.0;

// The spreadsheet serial (xls, wks, wq1, wrk) of a Date value; nullopt before
// 1 January 1900, which serials cannot show, and for what is not a date up to 9999.
// Serials count 1 January 1900 as day 1 and treat 1900 as a leap year, so serial 60 is a
// 29 February 1900 that never was. From 1 March 1900 (Date value 61) on the serial equals the
// Date value; from 1 January 1900 (Date value 2) to 28 February 1900 (Date value 60) it is one
// less. Serial 60 is therefore never written. 30 and 31 December 1899 (Date values 0 and 1)
// and earlier days have no serial. Inline: every date cell of those formats comes here.
inline std::optional<double> DateValueToSpreadsheetSerial(double value) {
  // The comparisons are false for NaN; infinities fall outside the range.
  if (!(value >= 2.0 && value < kLastDateValue + 1.0)) return std::nullopt;
  return value >= 61.0 ? value : value - 1.0;
}

// Days since 1 January of the year 1 in the proleptic Gregorian calendar, with that day = 1
// (the Paradox date), of a calendar date.
int64_t ProlepticGregorianDayCount(const CivilDate& date);

}  // namespace tblw
