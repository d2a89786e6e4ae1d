// Date values (days from 30 December 1899) to calendar dates, times and spreadsheet serials.
#include "datetime/calendar.h"
#include "engine/core/date_hub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tblw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DateHub, CalendarDatesAndSerials) {
  struct Case {
    double value;
    int32_t year, month, day;
    std::optional<double> serial;
  };
  const Case cases[] = {
      {0, 1899, 12, 30, std::nullopt},
      {1, 1899, 12, 31, std::nullopt},
      {2, 1900, 1, 1, 1.0},
      {60, 1900, 2, 28, 59.0},
      {60.5, 1900, 2, 28, 59.5},
      {61, 1900, 3, 1, 61.0},  // serial 60 is skipped: the spreadsheet's 29 February 1900
      {36526, 2000, 1, 1, 36526.0},
      {2958465, 9999, 12, 31, 2958465.0},
      {-1, 1899, 12, 29, std::nullopt},
      {-0.25, 1899, 12, 29, std::nullopt},        // 18:00 of the day before day 0
      {-2415019, -4713, 1, 1, std::nullopt},      // day 0 of the DayNumbers
      {-53797, 1752, 9, 14, std::nullopt},        // the first Gregorian day
      {-53798, 1752, 9, 2, std::nullopt},         // the last Julian day
  };
  for (const Case& c : cases) {
    const auto date = DateValueToCivil(c.value);
    ASSERT_TRUE(date.has_value()) << c.value;
    EXPECT_EQ(date->year, c.year) << c.value;
    EXPECT_EQ(date->month, c.month) << c.value;
    EXPECT_EQ(date->day, c.day) << c.value;
    EXPECT_EQ(DateValueToSpreadsheetSerial(c.value), c.serial) << c.value;
  }
}

// Dates from the epoch on take a shorter way than the toolkit's conversion: it must agree with
// the toolkit on every day up to the calendar's end, and at the times of day that round up.
TEST(DateHub, EveryDayFromTheEpochOnIsTheToolkitsDate) {
  for (int64_t days = 0; days <= 2958465; ++days) {
    for (double time : {0.0, 0.9999999999}) {
      const double value = static_cast<double>(days) + time;
      const auto date = DateValueToCivil(value);
      if (days == 2958465 && time > 0.5) {  // rounds past 31 December 9999
        EXPECT_FALSE(date.has_value());
        continue;
      }
      const int64_t day = days + (time > 0.5 ? 1 : 0);
      const double dayNumber = static_cast<double>(day + kDateValueEpochDayNumber);
      CivilDate expected;
      DayNumberToDate(&dayNumber, &expected.month, &expected.day, &expected.year);
      ASSERT_TRUE(date.has_value()) << value;
      ASSERT_EQ(date->year, expected.year) << value;
      ASSERT_EQ(date->month, expected.month) << value;
      ASSERT_EQ(date->day, expected.day) << value;
    }
  }
}

TEST(DateHub, ValuesOutsideTheCalendarAreRefused) {
  for (double v : {kNaN, kInf, -kInf, 1e300, -1e300, 2958466.0, -2415020.0, 9e18}) {
    EXPECT_FALSE(DateValueToCivil(v).has_value()) << v;
    EXPECT_FALSE(DateValueToSpreadsheetSerial(v).has_value()) << v;
    EXPECT_FALSE(DateValueHasTime(v)) << v;
    const ClockTime t = DateValueTime(v);
    EXPECT_EQ(t.hours + t.minutes + t.seconds + t.milliseconds, 0) << v;
  }
}

TEST(DateHub, TimesOfDay) {
  struct Case {
    double value;
    bool hasTime;
    uint16_t h, m, s, ms;
  };
  const Case cases[] = {
      {36526.0, false, 0, 0, 0, 0},
      {36526.5, true, 12, 0, 0, 0},
      {36526.4375, true, 10, 30, 0, 0},
      {36526.0 + 1.5 / 86400000.0, true, 0, 0, 0, 2},  // halves round up
      {36526.0 + 0.4 / 86400000.0, false, 0, 0, 0, 0},
      {-0.25, true, 18, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateValueHasTime(c.value), c.hasTime) << c.value;
    const ClockTime t = DateValueTime(c.value);
    EXPECT_EQ(t.hours, c.h) << c.value;
    EXPECT_EQ(t.minutes, c.m) << c.value;
    EXPECT_EQ(t.seconds, c.s) << c.value;
    EXPECT_EQ(t.milliseconds, c.ms) << c.value;
  }
}

TEST(DateHub, TimeRoundingUpToMidnightMovesTheDate) {
  const double lateEvening = 36526.0 + (86400000.0 - 0.4) / 86400000.0;
  const auto date = DateValueToCivil(lateEvening);
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->day, 2);  // 2 January 2000 00:00:00.000, never 24:00 of the 1st
  EXPECT_FALSE(DateValueHasTime(lateEvening));
}

TEST(DateHub, ProlepticGregorianDayCount) {
  EXPECT_EQ(ProlepticGregorianDayCount({1, 1, 1}), 1);
  EXPECT_EQ(ProlepticGregorianDayCount({2000, 1, 1}), 730120);
  EXPECT_EQ(ProlepticGregorianDayCount({1899, 12, 30}), 693594);
  EXPECT_EQ(ProlepticGregorianDayCount({-1, 12, 31}), 0);  // 1 BC, the day before day 1
}

}  // namespace
}  // namespace tblw
