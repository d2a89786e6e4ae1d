// Reading date and time texts, in US English settings with today 15 June 2001 unless a case
// says otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "datetime/calendar.h"
#include "datetime/parse.h"
#include "datetime/today.h"
#include "locale_fixture.h"

namespace {

using gs_test::InstallLocale;

constexpr double kUntouched = -12345.0;

double Day(int32_t month, int32_t day, int32_t year) {
  double v = 0;
  DateToDayNumber(month, day, year, &v);
  return v;
}

double Time(int h, int m, int s = 0, int ms = 0) {
  return (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

class ParseTest : public gs_test::SeamLocaleTest {};

struct Case {
  const char* text;
  int result;
  double value;
};

void ExpectTime(const Case& c) {
  SCOPED_TRACE(testing::Message() << "ParseTime(\"" << c.text << "\")");
  double out = kUntouched;
  EXPECT_EQ(ParseTime(c.text, &out), c.result);
  EXPECT_EQ(out, c.value);
}

void ExpectDateTime(const Case& c) {
  SCOPED_TRACE(testing::Message() << "ParseDateTime(\"" << c.text << "\")");
  double out = kUntouched;
  EXPECT_EQ(ParseDateTime(c.text, &out), c.result);
  EXPECT_EQ(out, c.value);
}

TEST_F(ParseTest, Times) {
  const Case cases[] = {
      {"10:30", 1, 0.4375},
      {"10:30 PM", 1, Time(22, 30)},
      {"10:30 pm", 1, Time(22, 30)},
      {"12:15 am", 1, Time(0, 15)},
      {"12:15 PM", 1, Time(12, 15)},
      {"30:15", 1, Time(0, 30, 15)},
      {"5:500", 1, Time(0, 0, 5, 500)},
      {"25:00", 1, Time(0, 25)},
      {"61:10", 1, Time(61, 10)},
      {"10:60", 1, Time(11, 0)},
      {"10:30:15:250", 1, Time(10, 30, 15, 250)},
      {"10:30:15", 1, Time(10, 30, 15)},
      {"7: 05", 1, Time(7, 5)},
      {"at 7:05", 1, Time(7, 5)},
      {"abc", 0, kUntouched},
      {"", 0, kUntouched},
      {"ab:30", 0, kUntouched},
      {"10:", 0, kUntouched},
      {"10:x", 0, kUntouched},
      {"5 :30", 0, kUntouched},
      // More than five numbers: the extra ones are ignored.
      {"1:2:3:4:5:6:7:8:9", 1, Time(1, 2, 3, 4)},
      // Numbers beyond 32 bits saturate before they are taken as 16 bits.
      {"99999999999:30", 1, Time(65535, 30)},
      {"1:99999999999999999999", 1, Time(0, 0, 1, 65535)},
  };
  for (const Case& c : cases) ExpectTime(c);
}

TEST_F(ParseTest, LongTimeTexts) {
  std::string text = "10:30" + std::string(251, ' ');  // 256 characters from the scan start
  double out = kUntouched;
  EXPECT_EQ(ParseTime(text.c_str(), &out), 0);
  EXPECT_EQ(out, 0.0);
  text.pop_back();
  EXPECT_EQ(ParseTime(text.c_str(), &out), 1);
  EXPECT_EQ(out, 0.4375);
  // Only the part from the scan start counts.
  text = std::string(1000, 'x') + " 10:30";
  EXPECT_EQ(ParseTime(text.c_str(), &out), 1);
  // Many separators: still five numbers at most.
  text = "1";
  for (int i = 0; i < 100; ++i) text += ":1";
  EXPECT_EQ(ParseTime(text.c_str(), &out), 1);
  EXPECT_EQ(out, Time(1, 1, 1, 1));
}

TEST_F(ParseTest, DatesInMonthDayYearOrder) {
  const Case cases[] = {
      {"12/30/1899", 1, 2415019.0},
      {"12/30/1899 10:30", 1, 2415019.4375},
      {"10:30 12/30/1899", 1, 2415019.4375},
      {"12/30/00", 1, Day(12, 30, 2000)},
      {"12/30/0", 1, Day(12, 30, 2001)},
      {"12/30", 1, Day(12, 30, 2001)},
      {"12/30/07", 1, Day(12, 30, 2007)},
      {"12/30/7", 1, Day(12, 30, 2007)},
      {"12/30/007", 1, Day(12, 30, 7)},
      {"12/30/0045", 1, Day(12, 30, 45)},
      {"12/30/000", 1, Day(12, 30, 2000)},
      {"12/30/-5", 1, Day(12, 30, -5)},
      {"0/0/0", 1, Day(6, 15, 2001)},
      {"/", 1, Day(6, 15, 2001)},
      {"13/1/2000", 0, kUntouched},
      {"1/32/2000", 0, kUntouched},
      {"2/31/2000", 1, 2451606.0},
      {"1/-1/2000", 1, Day(12, 30, 1999)},
      {"x12/30/1899", 0, kUntouched},
      {"12/30/1899x", 0, kUntouched},
      {"Date: 12/30/1899 18:00", 1, 2415019.0},
      {"12/30 1/5", 1, Day(12, 30, 2005)},
      {"no date", 0, kUntouched},
      // A month below 1 carries back into the year before.
      {"-3/5/2000", 1, Day(9, 5, 1999)},
      {"0-1/5/2000", 1, Day(6, 5, 2000)},
      // Numbers beyond 32 bits saturate: a day or month too large is refused, a year kept.
      {"1/99999999999/2000", 0, kUntouched},
      {"99999999999/1/2000", 0, kUntouched},
      {"1/1/99999999999", 1, Day(1, 1, std::numeric_limits<int32_t>::max())},
      {"-99999999999/1/2000", 1, Day(std::numeric_limits<int32_t>::min(), 1, 2000)},
  };
  for (const Case& c : cases) ExpectDateTime(c);
}

// A date that is refused keeps the time ParseTime read.
TEST_F(ParseTest, RefusedDateKeepsTheTime) {
  ExpectDateTime({"13/1/2000 10:30", 0, 0.4375});
}

TEST_F(ParseTest, OtherDateOrders) {
  InstallLocale({{GS_LOCALE_IDATE, "2"}});
  const Case ymd[] = {
      {"00/12/31", 1, Day(12, 31, 2000)},
      {" 00/12/31", 1, Day(12, 31, 2000)},
      {"0099/5/6", 1, Day(5, 6, 99)},
      {"99/5/6", 1, Day(5, 6, 2099)},
      {"1899/12/30", 1, 2415019.0},
  };
  for (const Case& c : ymd) ExpectDateTime(c);

  InstallLocale({{GS_LOCALE_IDATE, "1"}});
  const Case dmySlash[] = {
      {"30/12/1899", 1, 2415019.0},
      {"32/1/2000", 0, kUntouched},
      {"1/13/2000", 0, kUntouched},
      {"30/12/00", 1, Day(12, 30, 2000)},
      {"30/12", 1, Day(12, 30, 2001)},
  };
  for (const Case& c : dmySlash) ExpectDateTime(c);

  InstallLocale({{GS_LOCALE_IDATE, "1"}, {GS_LOCALE_SDATE, "."}});
  const Case dmy[] = {
      {"30.12.1899", 1, 2415019.0},
      {"32.1.2000", 0, kUntouched},
      {"30.12.1899 18:00", 1, 2415019.75},
  };
  for (const Case& c : dmy) ExpectDateTime(c);

  // A failing date order reads month-day-year.
  InstallLocale({{GS_LOCALE_IDATE, nullptr}});
  ExpectDateTime({"12/30/1899", 1, 2415019.0});
}

TEST_F(ParseTest, Centuries) {
  gs::datetime::TodaySeamSet(true, {1999, 3, 1});
  ExpectDateTime({"12/30/45", 1, Day(12, 30, 1945)});
  ExpectDateTime({"12/30/00", 1, Day(12, 30, 1900)});
  ExpectDateTime({"12/30", 1, Day(12, 30, 1999)});
  // Without today a full date is still read, and two-digit years go into the 2000s.
  gs::datetime::TodaySeamSet(false, {0, 0, 0});
  ExpectDateTime({"12/30/1899", 1, 2415019.0});
  ExpectDateTime({"12/30/45", 1, Day(12, 30, 2045)});
  ExpectDateTime({"12/30", 0, kUntouched});
  ExpectDateTime({"12/30 10:30", 1, 0.4375});
}

// Separators the locale cannot give, or gives as an empty text or a blank, fall back to
// ':' and '/'; only their first character counts.
TEST_F(ParseTest, Separators) {
  InstallLocale({{GS_LOCALE_STIME, nullptr}, {GS_LOCALE_SDATE, nullptr}});
  ExpectDateTime({"12/30/1899 18:00", 1, 2415019.75});
  InstallLocale({{GS_LOCALE_STIME, ""}, {GS_LOCALE_SDATE, " "}});
  ExpectDateTime({"12/30/1899 18:00", 1, 2415019.75});
  InstallLocale({{GS_LOCALE_STIME, ".:"}, {GS_LOCALE_SDATE, "-/"}});
  ExpectDateTime({"12-30-1899 18.00", 1, 2415019.75});
  InstallLocale({{GS_LOCALE_STIME, " : "}});
  ExpectTime({"18:00", 1, 0.75});  // a separator that begins with a blank is replaced by ':'
  // Designators the locale cannot give are not looked for.
  InstallLocale({{GS_LOCALE_S1159, nullptr}, {GS_LOCALE_S2359, nullptr}});
  ExpectTime({"10:30 PM", 1, 0.4375});
}

TEST(ParseSteps, ShiftFields) {
  struct ShiftCase {
    int32_t shift;
    int32_t expected[4];
  } cases[] = {
      {1, {0, 1, 2, 3}},  {2, {0, 0, 1, 2}},  {3, {0, 0, 0, 1}},  {4, {1, 2, 3, 4}},
      {0, {1, 2, 3, 4}},  {-1, {2, 3, 4, 0}}, {-3, {4, 0, 0, 0}}, {-4, {0, 0, 0, 0}},
      {std::numeric_limits<int32_t>::min(), {0, 0, 0, 0}},
      {std::numeric_limits<int32_t>::max(), {1, 2, 3, 4}},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.shift);
    int32_t values[5] = {1, 2, 3, 4, 99};
    ShiftFields(values, 4, c.shift, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], c.expected[i]) << i;
    EXPECT_EQ(values[4], 99);
  }
  ShiftFields(nullptr, 4, 1, 0);
}

TEST(ParseSteps, HasDoubleZero) {
  EXPECT_EQ(HasDoubleZero("00"), 1);
  EXPECT_EQ(HasDoubleZero("007"), 1);
  EXPECT_EQ(HasDoubleZero("07"), 0);
  EXPECT_EQ(HasDoubleZero("0"), 0);
  EXPECT_EQ(HasDoubleZero(""), 0);
  EXPECT_EQ(HasDoubleZero(nullptr), 0);
}

TEST_F(ParseTest, NullArguments) {
  double out = kUntouched;
  EXPECT_EQ(ParseTime(nullptr, &out), 0);
  EXPECT_EQ(ParseDateTime(nullptr, &out), 0);
  EXPECT_EQ(out, kUntouched);
  EXPECT_EQ(ParseTime("10:30", nullptr), 0);
  EXPECT_EQ(ParseDateTime("12/30/1899", nullptr), 0);
}

}  // namespace
