// Date and time texts written under patterns, in US English settings unless a case says.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/locale_vocabulary.h"
#include "locale_fixture.h"

namespace {

using gs_test::InstallLocale;

double Day(int32_t month, int32_t day, int32_t year) {
  double v = 0;
  DateToDayNumber(month, day, year, &v);
  return v;
}

class FormatTest : public gs_test::SeamLocaleTest {};

// One y gives the last two digits unpadded, yy pads them to two, yyy gives the whole year, and
// four or more pad it to four with the minus sign counted in: 44 BC is -044. An era field, before
// or after the year, takes the sign away, so yyyy gg gives 0044 B.C. A single g, quotes and
// letters such as m or D are copied as they are.
TEST_F(FormatTest, DatePart) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {2415019.0, "MM/dd/yy", "12/30/99"},
      {2415019.0, "ddd, MMM d, yyyy", "Sat, Dec 30, 1899"},
      {2415019.0, "dddd, MMMM d, yyyy", "Saturday, December 30, 1899"},
      {2415019.0, "MMMMM", "December"},
      {2415019.0, "y", "99"},
      {2415019.0, "yyy", "1899"},
      {2415019.0, "yyyyyy", "1899"},
      {2415019.0, "g", "g"},
      {2415019.0, "gg", "A.D."},
      {2415019.0, "ggg", "A.D."},
      {2415019.0, "d.M.yyyy", "30.12.1899"},
      {2415019.0, "'d'", "'30'"},
      {2415019.0, "hh:mm", "hh:mm"},
      {2415019.0, "mdDYG", "m30DYG"},
      {2415019.0, "", ""},
      {Day(2, 1, 2005), "y", "5"},
      {Day(2, 1, 2005), "yy", "05"},
      {Day(2, 1, 2005), "M/d/yyyy", "2/1/2005"},
      {Day(2, 1, 2005), "MM/dd", "02/01"},
      {Day(6, 1, 7), "yyyy", "0007"},
      {Day(6, 1, 7), "yyy", "7"},
      {Day(3, 15, -44), "yyyy", "-044"},
      {Day(3, 15, -44), "yyy", "-44"},
      {Day(3, 15, -44), "yy", "-44"},
      {Day(3, 15, -44), "y", "-44"},
      {Day(3, 15, -44), "yyyy gg", "0044 B.C."},
      {Day(3, 15, -44), "yy gg", "44 B.C."},
      {Day(3, 15, -44), "gg yyyy", "B.C. 0044"},
      {Day(3, 15, -5), "yy", "-5"},
      {0.0, "yyyy", "-4713"},
      {0.0, "yy", "-13"},
      {0.0, "gg", "B.C."},
      {0.0, "dddd", "Monday"},
      {Day(12, 31, 9999), "yyyy-MM-dd", "9999-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " \"" << c.pattern << "\"");
    EXPECT_STREQ(FormatDatePart(&c.value, c.pattern), c.text);
  }
}

// A run longer than the longest form counts as that form, so HHHH is HH. h writes hour 0 as 12,
// one t is the first letter of the designator, and uu pads milliseconds to three digits: 5 gives
// 005, where u gives 5.
TEST_F(FormatTest, TimePart) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {0.0, "H", "0"},
      {0.0, "h", "12"},
      {0.0, "h:mm tt", "12:00 AM"},
      {0.5, "h:mm t", "12:00 P"},
      {0.5, "H", "12"},
      {2415019.75, "hh:mm:ss tt", "06:00:00 PM"},
      {0.9999999, "HH:mm:ss:uu", "23:59:59:991"},
      {0.9999999, "HHHH:mmm:sss:u", "23:59:59:991"},
      {0.0, "MM", "MM"},
      {0.0, "HSUT", "0SUT"},
      {1.0 / 86400000 * 5, "u uu", "5 005"},
      {0.0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " \"" << c.pattern << "\"");
    EXPECT_STREQ(FormatTimePart(&c.value, c.pattern), c.text);
  }
}

TEST_F(FormatTest, DesignatorsFromTheLocale) {
  double morning = 0.25;
  double evening = 0.75;
  // tt writes the designator whole and t its first letter; a null designator writes nothing for
  // either, so the evening text ends after the bar.
  InstallLocale({{GS_LOCALE_S1159, "vorm."}, {GS_LOCALE_S2359, nullptr}});
  EXPECT_STREQ(FormatTimePart(&morning, "H tt|t"), "6 vorm.|v");
  EXPECT_STREQ(FormatTimePart(&evening, "H tt|t"), "18 |");
  InstallLocale({{GS_LOCALE_S1159, ""}});
  EXPECT_STREQ(FormatTimePart(&morning, "H t"), "6 ");
}

// The result adds the lengths of both parts without the joining space: 10 + 12 = 22 for 23
// characters written. The text goes out when outLength is at least that sum plus 3, so 25 takes it
// and 24 doesn't. Otherwise outLength - 1 '#' are written and the result stays the same. The space
// appears only between two parts that are both there.
TEST_F(FormatTest, DateTimeJoinsAndFits) {
  struct Case {
    const char* date;  // null: no date part
    const char* time;
    uint16_t outLength;
    const char* text;
    uint16_t result;
  } cases[] = {
      {"M/d/yyyy", "HH:mm:ss:uu", 40, "12/30/1899 18:00:00:000", 22},
      {"", "HH:mm:ss:uu", 40, "18:00:00:000", 12},
      {"M/d/yyyy", "", 40, "12/30/1899", 10},
      {"M/d/yyyy", nullptr, 40, "12/30/1899", 10},
      {nullptr, nullptr, 40, "", 0},
      {"M/d/yyyy", "HH:mm:ss:uu", 25, "12/30/1899 18:00:00:000", 22},
      {"M/d/yyyy", "HH:mm:ss:uu", 24, "#######################", 22},
      {"M/d/yyyy", "HH:mm:ss:uu", 1, "", 22},
      {nullptr, nullptr, 2, "#", 0},
      {nullptr, nullptr, 3, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.date ? c.date : "(null)") << " | "
                                    << (c.time ? c.time : "(null)") << " | " << c.outLength);
    double value = 2415019.75;
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(FormatDateTime(&value, c.date, c.time, out, c.outLength), c.result);
    EXPECT_STREQ(out, c.text);
    // outLength is at most 40 in the table, so this byte lies inside out and keeps the 'x' fill
    // unless the call passed its limit.
    EXPECT_EQ(out[c.outLength], 'x') << "wrote past the out length";
  }
}

// The patterns the locale gives, with the widest separators it can give.
TEST_F(FormatTest, LocalePatternsWithWideSeparators) {
  // "1" for the date order puts the day first. The date takes 12 characters and the time 18, which
  // gives the result 30.
  InstallLocale({{GS_LOCALE_IDATE, "1"}, {GS_LOCALE_SDATE, ". "}, {GS_LOCALE_STIME, " : "}});
  double value = 2415019.75;
  char out[40];
  std::string date = LocaleDatePattern();
  std::string time = LocaleTimePattern();
  EXPECT_EQ(FormatDateTime(&value, date.c_str(), time.c_str(), out, sizeof out), 30);
  EXPECT_STREQ(out, "30. 12. 1899 18 : 00 : 00 : 000");
}

// Texts and patterns past the 79 characters a part holds are cut there; an out length of 0
// writes nothing.
TEST_F(FormatTest, LongTextsAreCut) {
  double value = 2415019.75;
  std::string longDate(200, '-');
  longDate += "yyyy";
  std::string part = FormatDatePart(&value, longDate.c_str());
  EXPECT_EQ(part, std::string(79, '-'));
  std::string names;
  // Each round writes "Saturday December ", 18 characters, so ten rounds would make 180 and the
  // part is cut inside one.
  for (int i = 0; i < 10; ++i) names += "dddd MMMM ";
  part = FormatDatePart(&value, names.c_str());
  EXPECT_EQ(part.size(), 79u);
  EXPECT_EQ(part.substr(0, 27), "Saturday December Saturday ");
  std::string longTime(100000, 'H');  // one run longer than 16 bits can count
  EXPECT_STREQ(FormatTimePart(&value, longTime.c_str()), "18");
  std::string manyTimes;
  for (int i = 0; i < 40; ++i) manyTimes += "H:";
  part = FormatTimePart(&value, manyTimes.c_str());
  EXPECT_EQ(part.size(), 79u);

  char out[200];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(FormatDateTime(&value, names.c_str(), manyTimes.c_str(), out, sizeof out), 158);
  EXPECT_EQ(std::strlen(out), 159u);  // 79 + ' ' + 79
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(FormatDateTime(&value, "M/d/yyyy", "HH", out, 0), 12);
  EXPECT_EQ(out[0], 'x');
  // With an out length of 0 the result is still 10 + 2 = 12, and the buffer may be null, so the
  // lengths can be asked for without one.
  EXPECT_EQ(FormatDateTime(&value, "M/d/yyyy", "HH", nullptr, 0), 12);
}

// A number that reaches the end of a part's 79 characters is cut inside itself: its sign,
// its zeros and its digits alike.
TEST_F(FormatTest, NumbersCutAtTheEndOfAPart) {
  // The cut falls on the text written, not on the run of letters: yyyy after 77 characters gives
  // 18, the front of 1899, where a run shortened to yy would give 99.
  struct Case {
    double value;
    size_t lead;  // literal characters before the field
    const char* field;
    const char* end;  // what of the field fits
    bool time;
  } cases[] = {
      {2415019.0, 77, "yyyy", "18", false},
      {Day(3, 15, -44), 76, "yyyy", "-04", false},
      {Day(3, 15, -44), 78, "yyyy", "-", false},
      {Day(2, 1, 2005), 78, "MM", "0", false},
      {Day(2, 1, 2005), 79, "MM", "", false},
      {2415019.75, 77, "uu", "00", true},
      {2415019.75, 78, "HH", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lead << " + " << c.field);
    const std::string pattern = std::string(c.lead, '-') + c.field;
    const std::string text = c.time ? FormatTimePart(&c.value, pattern.c_str())
                                    : FormatDatePart(&c.value, pattern.c_str());
    EXPECT_EQ(text, std::string(c.lead, '-') + c.end);
  }
}

// Values the calendar clamps still write a defined text.
TEST_F(FormatTest, OutOfRangeValues) {
  // The test asks only for some text, since a far date may not fit in 40 bytes and then comes out
  // as '#'.
  const double values[] = {-1.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    SCOPED_TRACE(v);
    char out[40];
    FormatDateTime(&v, "dddd M/d/yyyy gg", "HH:mm:ss:uu tt", out, sizeof out);
    EXPECT_GT(std::strlen(out), 0u);
  }
  double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is taken as day 0 at midnight. Four is a least width for yyyy, so -4713 stands whole with
  // its sign.
  EXPECT_STREQ(FormatDatePart(&nan, "M/d/yyyy"), "1/1/-4713");
  EXPECT_STREQ(FormatTimePart(&nan, "HH:mm"), "00:00");
  // A null value or a null pattern gives an empty text rather than a null pointer, so the result
  // can be read without a test.
  EXPECT_STREQ(FormatDatePart(nullptr, "M/d/yyyy"), "");
  EXPECT_STREQ(FormatTimePart(&nan, nullptr), "");
}

}  // namespace
