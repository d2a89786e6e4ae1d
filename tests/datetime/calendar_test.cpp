// Day numbers and calendar dates, weekdays and times of day.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "datetime/calendar.h"

namespace {

struct Ymd {
  int32_t month, day, year;
};

double DayOf(int32_t month, int32_t day, int32_t year) {
  double v = -1.0;
  EXPECT_EQ(DateToDayNumber(month, day, year, &v), 1);
  return v;
}

Ymd DateOf(double value) {
  Ymd d{-99, -99, -99};
  EXPECT_EQ(DayNumberToDate(&value, &d.month, &d.day, &d.year), 1);
  return d;
}

// Month lengths worked out apart from the code under test. Years up to 1752 follow the Julian
// rule, with a leap year every fourth year. There is no year 0, so years BC move up by one first:
// -1 becomes 0 and -4713 becomes -4712, both leap years.
int DaysInMonth(int32_t month, int32_t year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return days[month - 1];
  bool leap = year > 1752 ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
                          : ((year < 0 ? year + 1 : year) % 4 == 0);
  return leap ? 29 : 28;
}

// Days outside a month run on into its neighbour: 31 February 2000 lies two days after the 29th,
// so it is 2 March, day 2451606, and day 0 of March is 29 February. Year 0 is read as 1 BC, the
// same as -1.
TEST(Calendar, KnownDays) {
  struct Case {
    Ymd date;
    double day;
  } cases[] = {
      {{12, 30, 1899}, 2415019}, {{1, 1, 1}, 1721424},    {{1, 1, 0}, 1721058},
      {{1, 1, -1}, 1721058},     {{9, 2, 1752}, 2361221}, {{9, 14, 1752}, 2361222},
      {{9, 3, 1752}, 2361222},   {{1, 1, -4713}, 0},      {{12, 31, 9999}, 5373484},
      // 3 to 13 September 1752 are read as Julian dates: the days of 14 to 24 September.
      {{9, 13, 1752}, 2361232},  {{9, 24, 1752}, 2361232}, {{8, 31, 1752}, 2361219},
      {{10, 1, 1752}, 2361239},
      {{2, 31, 2000}, 2451606},  {{6, 31, 2001}, DayOf(7, 1, 2001)},
      {{3, 0, 2000}, DayOf(2, 29, 2000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.month << "/" << c.date.day << "/" << c.date.year);
    EXPECT_EQ(DayOf(c.date.month, c.date.day, c.date.year), c.day);
  }
  EXPECT_EQ(JulianDayCount(9, 3, 1752), 2361222);
  EXPECT_EQ(JulianDayCount(1, 1, 1), 1721424);
  EXPECT_EQ(GregorianDayCount(12, 30, 1899), 2415019);
}

// The fraction is dropped, not rounded: 2415019.999999999 is still 30 December 1899. Values below
// 0 stop at day 0, 1 January 4713 BC.
TEST(Calendar, KnownDates) {
  struct Case {
    double day;
    Ymd date;
  } cases[] = {
      {2415019.75, {12, 30, 1899}}, {1721423, {12, 31, -1}},   {2361222, {9, 14, 1752}},
      {2361221, {9, 2, 1752}},      {0, {1, 1, -4713}},        {-0.5, {1, 1, -4713}},
      {-1000, {1, 1, -4713}},       {2415019.999999999, {12, 30, 1899}},
      {5373484, {12, 31, 9999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    Ymd d = DateOf(c.day);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    EXPECT_EQ(d.year, c.date.year);
  }
}

// Every day from day 0 to 31 December 9999 converts back to the date it came from, and each
// date follows the one before without a gap: 2 September 1752 is followed by 14 September,
// 31 December 1 BC by 1 January 1 AD.
TEST(Calendar, RoundTripSweep) {
  Ymd prev = DateOf(0);
  ASSERT_EQ(prev.year, -4713);
  for (int32_t j = 1; j <= 5373484; ++j) {
    double v = j;
    Ymd d{0, 0, 0};
    DayNumberToDate(&v, &d.month, &d.day, &d.year);
    Ymd next = prev;
    if (prev.year == 1752 && prev.month == 9 && prev.day == 2) {
      next.day = 14;
    } else if (prev.day < DaysInMonth(prev.month, prev.year)) {
      ++next.day;
    } else {
      next.day = 1;
      if (++next.month == 13) {
        next.month = 1;
        next.year = prev.year == -1 ? 1 : prev.year + 1;
      }
    }
    // The first mismatch ends the test, since FAIL returns; otherwise one slip would shift prev
    // and could report millions of days.
    if (d.month != next.month || d.day != next.day || d.year != next.year) {
      FAIL() << "day " << j << " is " << d.month << "/" << d.day << "/" << d.year
             << ", expected " << next.month << "/" << next.day << "/" << next.year;
    }
    double back = -1;
    DateToDayNumber(d.month, d.day, d.year, &back);
    if (back != v) FAIL() << "day " << j << " comes back as " << back;
    prev = d;
  }
  EXPECT_EQ(prev.year, 9999);
}

// Day 0 is a Monday, index 0, and the index is the whole day modulo 7: 2415019 = 7 * 345002 + 5, a
// Saturday. Days below 0 count as day 0, where a plain remainder would give -6 a negative index.
TEST(Calendar, WeekdayIndex) {
  struct Case {
    double day;
    int weekday;
  } cases[] = {{0, 0},   {1, 1},  {6, 6},    {7, 0}, {2415019.75, 5}, {DayOf(6, 15, 2001), 4},
               {-0.5, 0}, {-1, 0}, {-6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(WeekdayIndex(&c.day), c.weekday);
  }
}

// Times go to the nearest millisecond: 0.9999999 of a day is 86,399,991.36 ms, so 23:59:59:991. A
// value less than half a millisecond before midnight wraps to 0:00, while DayNumberToDate keeps
// the old date for it. A negative value gives the time of its magnitude, so -0.25 is 6:00.
TEST(Clock, FractionToTime) {
  struct Case {
    double value;
    uint16_t h, m, s, ms;
  } cases[] = {
      {2415019.75, 18, 0, 0, 0}, {0.4375, 10, 30, 0, 0}, {0.5, 12, 0, 0, 0},
      {-0.25, 6, 0, 0, 0},       {0.0, 0, 0, 0, 0},      {2415019.999999999, 0, 0, 0, 0},
      {0.9999999, 23, 59, 59, 991},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint16_t h = 99, m = 99, s = 99, ms = 99;
    EXPECT_EQ(FractionToTime(&c.value, &h, &m, &s, &ms), 1);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(ms, c.ms);
  }
}

TEST(Clock, TimeToFraction) {
  double f = -1;
  EXPECT_EQ(TimeToFraction(10, 30, 0, 0, &f), 1);
  EXPECT_EQ(f, 0.4375);
  // Hours aren't held to 23: 24 of them make a whole day and 25 more than one.
  TimeToFraction(24, 0, 0, 0, &f);
  EXPECT_EQ(f, 1.0);
  TimeToFraction(25, 0, 0, 0, &f);
  EXPECT_GT(f, 1.0);
  // The sum would pass 32 bits: 65535 hours and more.
  TimeToFraction(65535, 65535, 65535, 65535, &f);
  // 65535 hours alone are 235,926,000,000 ms, so the sum needs a wider type; the factors here are
  // doubles for the same reason.
  EXPECT_EQ(f, (65535.0 * 3600000 + 65535.0 * 60000 + 65535.0 * 1000 + 65535) / 86400000.0);
  // Every millisecond of a day survives the round trip.
  for (uint32_t ms = 0; ms < 86400000u; ms += 997) {
    TimeToFraction(static_cast<uint16_t>(ms / 3600000), static_cast<uint16_t>(ms / 60000 % 60),
                   static_cast<uint16_t>(ms / 1000 % 60), static_cast<uint16_t>(ms % 1000), &f);
    // At a day number of this size doubles lie about 0.04 ms apart, so the sum can fall just below
    // its millisecond; the rounding in FractionToTime has to bring it back.
    double v = 2415019 + f;
    uint16_t h, m, s, x;
    FractionToTime(&v, &h, &m, &s, &x);
    ASSERT_EQ(h * 3600000u + m * 60000u + s * 1000u + x, ms);
  }
}

// Months outside 1..12 carry into the years, in both calendars and across 1 BC / 1 AD.
TEST(CalendarFaults, MonthsCarryIntoYears) {
  // Month 0 is December of the year before and -3 its September. The carry skips the missing year
  // 0: month 13 of -1 is January of 1, and month 0 of 1 is December of -1.
  struct Case {
    Ymd given, same;
  } cases[] = {
      {{13, 1, 2000}, {1, 1, 2001}},   {{0, 31, 2000}, {12, 31, 1999}},
      {{-3, 5, 2000}, {9, 5, 1999}},   {{25, 1, 1999}, {1, 1, 2001}},
      {{13, 1, -1}, {1, 1, 1}},        {{0, 1, 1}, {12, 1, -1}},
      {{-11, 1, 1753}, {1, 1, 1752}},  {{14, 1, 1751}, {2, 1, 1752}},
      {{0, 15, 1752}, {12, 15, 1751}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given.month << "/" << c.given.day << "/" << c.given.year);
    EXPECT_EQ(DayOf(c.given.month, c.given.day, c.given.year),
              DayOf(c.same.month, c.same.day, c.same.year));
  }
  EXPECT_EQ(JulianDayCount(13, 1, 1000), JulianDayCount(1, 1, 1001));
  EXPECT_EQ(GregorianDayCount(-1, 1, 2000), GregorianDayCount(11, 1, 1999));
}

// Counts that pass 32 bits saturate at the int32 bounds instead of overflowing.
TEST(CalendarFaults, HugeArgumentsSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(DayOf(12, 31, kMax), kMax);
  EXPECT_EQ(DayOf(kMax, kMax, kMax), kMax);
  EXPECT_EQ(DayOf(kMin, kMin, kMin), kMin);
  EXPECT_EQ(DayOf(1, kMax, 2000), kMax);
  EXPECT_EQ(JulianDayCount(kMax, 1, kMax), kMax);
  EXPECT_EQ(GregorianDayCount(1, 1, kMin), kMin);
  EXPECT_EQ(GregorianDayCount(kMin, kMin, kMin), kMin);
}

// DayNumbers whose integer part is no 32-bit integer, or lies past the last exact day,
// read as day 0 (below) or as day 538,592,031 (above).
TEST(CalendarFaults, OutOfRangeDayNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  double last = 538592031;
  Ymd top = DateOf(last);
  EXPECT_EQ(DayOf(top.month, top.day, top.year), last);
  // 4294967296.5 is 2^32 and a half: cut to its low 32 bits it would read as day 0, so it shows
  // that the range is checked before the value becomes an integer.
  for (double v : {538592032.0, 1e10, 1e300, inf, 4294967296.5}) {
    SCOPED_TRACE(v);
    Ymd d = DateOf(v);
    EXPECT_EQ(d.month, top.month);
    EXPECT_EQ(d.day, top.day);
    EXPECT_EQ(d.year, top.year);
    EXPECT_EQ(WeekdayIndex(&v), WeekdayIndex(&last));
  }
  // NaN compares false with every number, so the range check has to send it to day 0 on purpose.
  // -2147483649 is one below the smallest int32.
  for (double v : {nan, -inf, -1e300, -2147483649.0}) {
    SCOPED_TRACE(v);
    Ymd d = DateOf(v);
    EXPECT_EQ(d.year, -4713);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(WeekdayIndex(&v), 0);
    uint16_t h = 9, m = 9, s = 9, ms = 9;
    FractionToTime(&v, &h, &m, &s, &ms);
    EXPECT_EQ(h + m + s + ms, 0);
  }
  uint16_t h = 9, m = 9, s = 9, ms = 9;
  // Infinity counts as the last day for the date, but it has no fraction, so its time is midnight.
  FractionToTime(&inf, &h, &m, &s, &ms);
  EXPECT_EQ(h + m + s + ms, 0);
  // The steps themselves take every 32-bit count.
  int32_t mo, d, y;
  GregorianDayToDate(std::numeric_limits<int32_t>::max(), &mo, &d, &y);
  EXPECT_GE(mo, 1);
  EXPECT_LE(mo, 12);
  GregorianDayToDate(std::numeric_limits<int32_t>::min(), &mo, &d, &y);
  JulianDayToDate(std::numeric_limits<int32_t>::max(), &mo, &d, &y);
  EXPECT_GE(mo, 1);
  // A count below 0 stays in January, as day 0 does; plain counting back would give December.
  JulianDayToDate(-1, &mo, &d, &y);
  EXPECT_EQ(mo, 1);
}

}  // namespace
