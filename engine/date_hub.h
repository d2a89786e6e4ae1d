// The one place where the engine turns the values of Date variables into each format's own
// dates. A Date value counts days from 30 December 1899 (day 0), with the time of day as its
// fraction; the calendar is the toolkit's (Julian up to 2 September 1752, Gregorian after),
// the same one the worksheet library reads dates with.
#pragma once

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

// The spreadsheet serial (xls, wks, wq1, wrk) of a Date value; nullopt before
// 1 January 1900, which serials cannot show. See date_hub.cpp for the 1900 leap-day quirk.
std::optional<double> DateValueToSpreadsheetSerial(double value);

// Days since 1 January of the year 1 in the proleptic Gregorian calendar, with that day = 1
// (the Paradox date), of a calendar date.
int64_t ProlepticGregorianDayCount(const CivilDate& date);

}  // namespace tblw
