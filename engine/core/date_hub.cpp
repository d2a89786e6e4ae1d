// Date values to calendar dates, times of day, spreadsheet serials and Paradox day counts.
#include "engine/core/date_hub.h"

#include <cmath>

#include "datetime/calendar.h"

namespace tblw {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// 1 January 4713 BC; the last day is kLastDateValue (date_hub.h).
constexpr double kFirstDateValue = -static_cast<double>(kDateValueEpochDayNumber);

// A Date value rounded to the whole millisecond and split into days and the millisecond of
// the day. Rounding first keeps the date and the time in step: 23:59:59.9996 is midnight of
// the next day, never 00:00 of the same day. False for values outside the calendar's range
// (NaN, infinities, anything beyond 9999), which must never reach the integer conversions.
bool Split(double value, int64_t* days, int64_t* msOfDay) {
  if (!std::isfinite(value) || value < kFirstDateValue || value >= kLastDateValue + 1.0) {
    return false;
  }
  const int64_t total = std::llround(value * static_cast<double>(kMsPerDay));
  int64_t d = total / kMsPerDay;
  int64_t ms = total % kMsPerDay;
  if (ms < 0) {
    ms += kMsPerDay;
    --d;
  }
  if (d < static_cast<int64_t>(kFirstDateValue) || d > static_cast<int64_t>(kLastDateValue)) {
    return false;
  }
  *days = d;
  *msOfDay = ms;
  return true;
}

// Civil from days (H. Hinnant) for days counted from 30 December 1899: the Gregorian calendar,
// which is the toolkit's from 1752 on, so from the epoch on this gives the toolkit's dates
// without its general conversion (every date of a worksheet goes through here).
CivilDate GregorianFromDateValueDays(int64_t days) {
  const int64_t z = days - 25569 + 719468;  // 30 December 1899 is 25,569 days before 1970
  const int64_t era = z / 146097;           // z >= 0 here
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return CivilDate{static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

}  // namespace

std::optional<CivilDate> DateValueToCivil(double value) {
  int64_t days = 0, ms = 0;
  if (!Split(value, &days, &ms)) return std::nullopt;
  if (days >= 0) return GregorianFromDateValueDays(days);
  const double dayNumber = static_cast<double>(days + kDateValueEpochDayNumber);
  CivilDate date;
  DayNumberToDate(&dayNumber, &date.month, &date.day, &date.year);
  return date;
}

bool DateValueInRange(double value) {
  int64_t days = 0, ms = 0;
  return Split(value, &days, &ms);
}

ClockTime DateValueTime(double value) {
  int64_t days = 0, ms = 0;
  if (!Split(value, &days, &ms)) return {};
  // The toolkit's own split of a fraction that is already a whole number of milliseconds.
  const double fraction = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  ClockTime t;
  FractionToTime(&fraction, &t.hours, &t.minutes, &t.seconds, &t.milliseconds);
  return t;
}

bool DateValueHasTime(double value) {
  int64_t days = 0, ms = 0;
  return Split(value, &days, &ms) && ms != 0;
}

// Days from civil (H. Hinnant): exact for every year of int32_t in int64_t arithmetic.
int64_t ProlepticGregorianDayCount(const CivilDate& date) {
  int64_t y = date.year < 0 ? static_cast<int64_t>(date.year) + 1 : date.year;  // no year 0
  const int64_t m = date.month;
  const int64_t d = date.day;
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSince1970 = era * 146097 + doe - 719468;
  return daysSince1970 + 719163;  // 1 January of the year 1 is -719162 days from 1970
}

}  // namespace tblw
