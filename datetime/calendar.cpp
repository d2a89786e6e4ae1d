// Day numbers and calendar dates: Julian up to 2 September 1752, Gregorian (ACM Algorithm 199,
// Tantzen 1963) from 14 September 1752 on. Day 0 is 1 January 4713 BC of the Julian calendar.
//
// The arithmetic is done in 64 bits, so no argument can overflow it; what comes out as a
// 32-bit day count saturates at the int32 bounds. Months outside 1..12 carry into the years
// (month 13 is January of the next year, month 0 December of the year before), so every
// month reaches the month-start table as 1..12. For months 1..12 and day counts 0..538,592,031
// the results are those of the 32-bit formulas.
#include "datetime/calendar.h"

#include <cstdint>
#include <limits>

#include "datetime/day_clamp.h"

namespace {

// Day of the year (from 1) on which each month begins: row 0 common years, row 1 leap years.
constexpr int16_t MonthStartTable[2][12] = {
    {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
    {1, 32, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336},
};

// Julian day count of 3 September 1752, the first day reckoned in the Gregorian calendar
// (14 September 1752 there): JulianDayCount(9, 3, 1752), which the calendar suite checks.
constexpr int32_t SwitchDay = 2361222;

int32_t Saturate32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Splits a month count into a month 1..12 and the whole years it carries (floor division).
void CarryMonth(int64_t month, int32_t* month112, int64_t* yearCarry) {
  int64_t m0 = month - 1;
  int64_t carry = m0 / 12;
  int64_t rest = m0 % 12;
  if (rest < 0) {
    rest += 12;
    --carry;
  }
  *month112 = static_cast<int32_t>(rest + 1);
  *yearCarry = carry;
}

// Years without a year 0 (-1 is 1 BC; 0 counts as 1 BC) to astronomical years (0 is 1 BC) and back.
int64_t ToAstronomical(int64_t year) { return year < 0 ? year + 1 : year; }
int64_t FromAstronomical(int64_t astro) { return astro <= 0 ? astro - 1 : astro; }

struct Date64 {
  int32_t month;  // 1..12
  int64_t day;
  int64_t year;   // as written: no year 0 for Julian dates, plain numbers for Gregorian ones
};

// A Julian date with its month brought into 1..12; carrying across 1 BC / 1 AD skips year 0.
Date64 NormaliseJulian(int32_t month, int32_t day, int32_t year) {
  Date64 d{month, day, year};
  if (month >= 1 && month <= 12) return d;
  int64_t carry = 0;
  CarryMonth(month, &d.month, &carry);
  d.year = FromAstronomical(ToAstronomical(year) + carry);
  return d;
}

// Algorithm 199 counts years as plain numbers, so its carry is plain addition.
Date64 NormaliseGregorian(int32_t month, int32_t day, int32_t year) {
  Date64 d{month, day, year};
  if (month >= 1 && month <= 12) return d;
  int64_t carry = 0;
  CarryMonth(month, &d.month, &carry);
  d.year = year + carry;
  return d;
}

int64_t OffsetYear(int64_t year) { return year + 4712 + (year < 0 ? 1 : 0); }

int LeapOf(int64_t offsetYear) { return offsetYear % 4 == 0 ? 1 : 0; }

// count = trunc(Y * 365.25) - L + MonthStart[L][month - 1] + day - 1. Y * 365.25 is exact in a
// double for every |Y| below 2^50, far past any 32-bit year; it truncates toward zero, also
// for the negative offset years of dates before 4713 BC.
int64_t JulianCount64(const Date64& d) {
  int64_t y = OffsetYear(d.year);
  int leap = LeapOf(y);
  auto yearDays = static_cast<int64_t>(static_cast<double>(y) * 365.25);
  return yearDays - leap + MonthStartTable[leap][d.month - 1] + d.day - 1;
}

// Algorithm 199, on a year that begins in March.
int64_t GregorianCount64(const Date64& d) {
  int64_t m = 0;
  int64_t y = 0;
  if (d.month > 2) {
    m = d.month - 3;
    y = d.year;
  } else {
    m = d.month + 9;
    y = d.year - 1;
  }
  int64_t c = y / 100;
  int64_t ya = y % 100;
  return (146097 * c) / 4 + (1461 * ya) / 4 + (153 * m + 2) / 5 + d.day + 1721119;
}

bool IsJulianDate(const Date64& d) {
  if (d.year < 1752) return true;
  if (d.year > 1752) return false;
  return d.month < 9 || (d.month == 9 && d.day < 14);
}

// The civil date of t = 4 * (count - 1721119) - 1 for a Gregorian day count, computed in Int.
template <typename Int>
void GregorianFromTerm(Int t, int32_t* month, int32_t* day, int32_t* year) {
  const Int c = t / 146097;
  Int d = (t % 146097) / 4;
  const Int ya = (4 * d + 3) / 1461;
  d = ((4 * d + 3) % 1461 + 4) / 4;
  Int m = (5 * d - 3) / 153;
  const Int dd = ((5 * d - 3) % 153 + 5) / 5;
  Int yr = 100 * c + ya;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    ++yr;
  }
  *month = static_cast<int32_t>(m);
  *day = static_cast<int32_t>(dd);
  *year = static_cast<int32_t>(yr);
}

}  // namespace

namespace gs::datetime {

int32_t ClampDayNumber(double value) {
  // Negative values and NaN read as day 0; values past the last exact day read as that day.
  if (!(value >= 0.0)) return 0;
  if (value >= static_cast<double>(MaxExactDay) + 1.0) return MaxExactDay;
  return static_cast<int32_t>(value);
}

}  // namespace gs::datetime

extern "C" {

int DateToDayNumber(int32_t month, int32_t day, int32_t year, double* out) {
  // The Julian/Gregorian choice is made on the date with its month carried into 1..12; a
  // Gregorian date then lies in 1752 or later, where both ways of counting years agree.
  Date64 d = NormaliseJulian(month, day, year);
  int64_t count = IsJulianDate(d) ? JulianCount64(d) : GregorianCount64(d);
  if (out != nullptr) *out = static_cast<double>(Saturate32(count));
  return 1;
}

int32_t JulianDayCount(int32_t month, int32_t day, int32_t year) {
  return Saturate32(JulianCount64(NormaliseJulian(month, day, year)));
}

int32_t GregorianDayCount(int32_t month, int32_t day, int32_t year) {
  return Saturate32(GregorianCount64(NormaliseGregorian(month, day, year)));
}

int IsLeapYear(int32_t offsetYear) { return LeapOf(offsetYear); }

int DayNumberToDate(const double* value, int32_t* month, int32_t* day, int32_t* year) {
  int32_t j = gs::datetime::ClampDayNumber(value != nullptr ? *value : 0.0);
  int32_t m = 0;
  int32_t d = 0;
  int32_t y = 0;
  if (j < SwitchDay) {
    JulianDayToDate(j, &m, &d, &y);
  } else {
    GregorianDayToDate(j, &m, &d, &y);
  }
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = d;
  if (year != nullptr) *year = y;
  return 1;
}

void JulianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year) {
  // y is the offset year; x the day of it, from 1, carrying a fraction of .25, .5 or .75.
  auto y = static_cast<int32_t>(static_cast<double>(count) / 365.25);
  double x = static_cast<double>(count) - static_cast<double>(y) * 365.25 + 1.0;
  int leap = LeapOf(y);
  int k = 11;
  while (k > 0 && MonthStartTable[leap][k] > x) --k;
  // x >= 1 for every count >= 0; below that the day comes out 0 or less, still defined.
  *day = static_cast<int32_t>(x - MonthStartTable[leap][k]) + 1;
  *month = k + 1;
  int32_t yr = y - 4712;
  if (yr <= 0) --yr;
  *year = yr;
}

void GregorianDayToDate(int32_t count, int32_t* month, int32_t* day, int32_t* year) {
  // 64-bit so every 32-bit count is exact; t fits 32 bits only up to day 538,592,031. Past
  // day 1,721,119 every term is non-negative, where unsigned division is the same and cheaper.
  if (count > 1721119) {
    GregorianFromTerm<uint64_t>(4 * (static_cast<uint64_t>(count) - 1721119) - 1, month, day,
                                year);
  } else {
    GregorianFromTerm<int64_t>(4 * (static_cast<int64_t>(count) - 1721119) - 1, month, day, year);
  }
}

int WeekdayIndex(const double* value) {
  // Day 0 was a Monday. Negative values and NaN give 0 (they read as day 0), values past the
  // last exact day give that day's weekday, as DayNumberToDate gives its date.
  int32_t w = gs::datetime::ClampDayNumber(value != nullptr ? *value : 0.0) % 7;
  return (w >= 1 && w <= 6) ? w : 0;
}

}  // extern "C"
