// Dates as spreadsheets keep them, turned into the worksheet's DayNumbers: serial days of the
// 1900 and 1904 systems, ISO dates and durations, and the number formats that make a number
// a date, a time or both.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_SPREADSHEET_DATES_H
#define GRIDSEND_WKGRID_SPREADSHEET_SPREADSHEET_DATES_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace wk {

// How a workbook counts its serial days. Serial1900: from 31 December 1899, with the 29
// February 1900 that the first spreadsheets counted (serial 60) and no calendar has;
// Serial1904: from 1 January 1904 (serial 0); Calendar: from 30 December 1899 on the calendar
// itself, as a date read from an ISO text is counted.
enum class DateSystem : uint8_t { Serial1900, Serial1904, Calendar };

// DATE_KIND_DATE, DATE_KIND_TIME or DATE_KIND_DATE_TIME for a number format, 0 for one that
// shows no date: the built-in ids 14..22 and 45..47, and format codes whose first section has
// d, m, y, h or s outside quotes, brackets and escapes (an m next to h or s is minutes).
uint8_t DateKindOfFormatCode(std::string_view code);
uint8_t DateKindOfBuiltInFormat(int32_t id);

// The worksheet's DayNumber for a serial of a date system, the time as its fraction. In the
// 1900 system serials below 61 count from 31 December 1899, because that system takes 1900
// for a leap year: serial 60, its 29 February, reads as 1 March (a loader keeps it as text).
double DayNumberOfSerial(double serial, DateSystem system);

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS[.f...]" (an offset or Z after it ignored) as a
// DayNumber; nullopt when it is neither.
std::optional<double> DayNumberOfIsoDate(std::string_view text, bool* hasTime);
// An ISO duration "PT10H20M30.5S" (or with days "P1DT2H") in days, its whole days kept;
// nullopt when it is none.
std::optional<double> DaysOfDuration(std::string_view text);

}  // namespace wk

#endif
