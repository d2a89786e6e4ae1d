// Paradox field values, the reading of number texts and the field name rule.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "datetime/calendar.h"
#include "engine/core/date_hub.h"
#include "engine/paradox/values.h"
#include "tests/support/host_text.h"

namespace {

using namespace tblw::paradox;

// Tables of cases pin down how single values and field names are turned into Paradox's form,
// without writing a whole table. Numbers and dates are encoded into small buffers and compared as
// hex text, which Hex builds, while DateValue supplies date inputs from the toolkit's own
// calendar. The name tests compare both the resulting names and the counts of what was changed.
std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// The Date value (days from 30 December 1899) of a calendar date of the toolkit's calendar.
double DateValue(int32_t year, int32_t month, int32_t day) {
  double dayNumber = 0;
  EXPECT_EQ(DateToDayNumber(month, day, year, &dayNumber), 1);
  return dayNumber - tblw::kDateValueEpochDayNumber;
}

// Non-negative numbers get just the sign bit flipped, so 3.25 goes from 40 0A to C0 0A. Negative
// ones have all their bits inverted, so -3.25 goes from C0 0A to 3F F5. All zero bytes mean blank,
// which is what NaN and both infinities become.
TEST(ParadoxValues, NumbersAreBigEndianWithTheSignFlipped) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* bytes;
  } cases[] = {
      {3.25, "C0 0A 00 00 00 00 00 00"},
      {1.0, "BF F0 00 00 00 00 00 00"},
      {0.0, "80 00 00 00 00 00 00 00"},  // zero is not blank
      {-3.25, "3F F5 FF FF FF FF FF FF"},
      {-1.0, "40 0F FF FF FF FF FF FF"},
      {-0.0, "7F FF FF FF FF FF FF FF"},
      {1e15, "C3 0C 6B F5 26 34 00 00"},
      {std::nan(""), "00 00 00 00 00 00 00 00"},
      {inf, "00 00 00 00 00 00 00 00"},
      {-inf, "00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    uint8_t out[kNumberSize];
    PutNumber(c.value, out);
    EXPECT_EQ(Hex(out, sizeof out), c.bytes) << c.value;
  }
}

TEST(ParadoxValues, NegativeNumbersSortBelowPositiveOnes) {
  // The point of the flipped sign: byte order is number order, so Paradox can sort raw bytes.
  const double ascending[] = {-1e300, -2.5, -1.0, -1e-300, 0.0, 1e-300, 1.0, 2.5, 1e300};
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    uint8_t a[kNumberSize], b[kNumberSize];
    PutNumber(ascending[i], a);
    PutNumber(ascending[i + 1], b);
    // Comparing the hex texts equals comparing the bytes: both have the same length, and the
    // digits 0-9 sort before A-F in ASCII. Checking neighbours is enough, since the order carries
    // over to the whole list.
    EXPECT_LT(Hex(a, 8), Hex(b, 8)) << ascending[i] << " vs " << ascending[i + 1];
  }
}

// For dates after the reform the day is the value rounded down plus 693594, so 36526 gives 730120.
// Rounding is towards the earlier day, not towards zero: -0.25 belongs to day -1 and gives 693593.
// The stored bytes are the day, high byte first, with the top bit set: 730120 is 0B2408 in hex and
// becomes 80 0B 24 08.
TEST(ParadoxValues, DatesCountDaysFromTheFirstOfJanuaryOfYearOne) {
  const struct {
    double dateValue;
    int32_t day;
    const char* bytes;
  } cases[] = {
      {DateValue(2000, 1, 1), 730120, "80 0B 24 08"},
      {DateValue(2000, 1, 1) + 0.75, 730120, "80 0B 24 08"},  // the time of day is dropped
      {DateValue(1900, 1, 1), 693596, "80 0A 95 5C"},
      {0.0, 693594, "80 0A 95 5A"},                           // 30 December 1899
      {-0.25, 693593, "80 0A 95 59"},                         // 29 December 1899, 18:00
      {DateValue(2000, 2, 29), 730179, "80 0B 24 43"},
      {DateValue(9999, 12, 31), 3652059, "80 37 B9 DB"},
      // After the calendar reform both calendars agree; before it the toolkit's Julian date
      // is written as the same day and month in Paradox's (proleptic Gregorian) calendar.
      {DateValue(1752, 9, 14), 639797, "80 09 C3 35"},
      {DateValue(1752, 9, 2), 639785, "80 09 C3 29"},
      {DateValue(100, 1, 1), 36160, "80 00 8D 40"},
  };
  for (const auto& c : cases) {
    int32_t day = 0;
    // The day counts only with the outcome Day, so a different outcome ends the test before the
    // day is compared or encoded.
    ASSERT_EQ(ParadoxDay(c.dateValue, &day), DayOutcome::Day) << c.dateValue;
    EXPECT_EQ(day, c.day) << c.dateValue;
    uint8_t out[kDateSize];
    PutDay(day, out);
    EXPECT_EQ(Hex(out, sizeof out), c.bytes) << c.dateValue;
  }
}

// The accepted range runs from 1 January 100, covered above, to 31 December 9999; the cases here
// lie one day outside each end and far beyond.
TEST(ParadoxValues, DatesOutsideParadoxsRangeAreRefusedAndNonNumbersBlank) {
  int32_t day = 0;
  tblw::CivilDate civil;
  // The civil date is filled in even on refusal, so a caller can name the year that did not fit.
  EXPECT_EQ(ParadoxDay(DateValue(99, 12, 31), &day, &civil), DayOutcome::OutOfRange);
  EXPECT_EQ(civil.year, 99);
  EXPECT_EQ(ParadoxDay(DateValue(-44, 3, 15), &day), DayOutcome::OutOfRange);
  EXPECT_EQ(ParadoxDay(DateValue(9999, 12, 31) + 1.0, &day), DayOutcome::OutOfRange);
  EXPECT_EQ(ParadoxDay(-1e12, &day), DayOutcome::OutOfRange);
  // Values that are no number are a separate outcome from a date out of range, so a caller can
  // leave the field blank instead of failing.
  EXPECT_EQ(ParadoxDay(std::nan(""), &day), DayOutcome::Blank);
  EXPECT_EQ(ParadoxDay(std::numeric_limits<double>::infinity(), &day), DayOutcome::Blank);
}

// Blanks around the number are accepted, but one between digits is not, nor are a decimal comma,
// hex notation or trailing letters.
TEST(ParadoxValues, NumberTextsCountOnlyWhenTheyReadInFull) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"42", true, 42},        {" -1.5 ", true, -1.5},  {"+3", true, 3},
      {"1e3", true, 1000},     {"1.5e-7", true, 1.5e-7}, {".5", true, 0.5},
      {"1,5", false, 0},       {"12abc", false, 0},     {"", false, 0},
      {"   ", false, 0},       {"-", false, 0},         {"+-3", false, 0},
      {"0x10", false, 0},      {"n/a", false, 0},       {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(ReadNumberText(c.text, &v), c.ok) << '"' << c.text << '"';
    // After a refusal the value is not looked at, so the test promises nothing about what v then
    // holds.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// The renamed count is per name, not per character or step: "Price (EUR)" loses two brackets and
// counts once, and a blank second name that becomes Field2 and then Field2_2 also counts once.
// Trimming outer blanks is not counted at all. A cut name that then collides counts as both cut
// and renamed.
TEST(ParadoxFieldNames, FollowParadoxsRules) {
  const struct {
    std::vector<std::string> declared;
    std::vector<std::string> expected;  // code page 850
    NameChanges changes;  // what the rules changed, '?' and cuts and renamings
  } cases[] = {
      {{"Amount", "Name"}, {"Amount", "Name"}, {0, 0, 0}},
      {{"  padded  "}, {"padded"}, {0, 0, 0}},
      {{"Price (EUR)", "[x]", "{y}"}, {"Price _EUR_", "_x_", "_y_"}, {0, 0, 3}},
      {{"a->b", "a-b", "a>b"}, {"a-_b", "a-b", "a>b"}, {0, 0, 1}},
      {{"#", "No #", "# of items"}, {"_", "No #", "# of items"}, {0, 0, 1}},
      {{"tab\there", "line\nbreak"}, {"tab_here", "line_break"}, {0, 0, 2}},
      {{"M\xC3\xBCller", "\xE2\x82\xAC"}, {"M\x81ller", "?"}, {1, 0, 0}},  // ü in cp850; no €
      {{"abcdefghijklmnopqrstuvwxyz0123"}, {"abcdefghijklmnopqrstuvwxy"}, {0, 1, 0}},
      {{"abcdefghijklmnopqrstuvwx yz"}, {"abcdefghijklmnopqrstuvwx"}, {0, 1, 0}},  // no blank
      {{"", "   ", "b"}, {"Field1", "Field2", "b"}, {0, 0, 2}},
      {{"Name", "NAME", "name"}, {"Name", "NAME_2", "name_3"}, {0, 0, 2}},
      {{"x", "x_2", "x"}, {"x", "x_2", "x_3"}, {0, 0, 1}},
      {{"Field2", ""}, {"Field2", "Field2_2"}, {0, 0, 1}},
      {{"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxyz"},
       {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvw_2"},
       {0, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> declared;  // host text
    for (const std::string& d : c.declared) declared.push_back(HostText(d));
    NameChanges changes;
    EXPECT_EQ(FieldNames(declared, &changes), c.expected) << c.declared.front();
    EXPECT_EQ(changes.replaced, c.changes.replaced) << c.declared.front();
    EXPECT_EQ(changes.cut, c.changes.cut) << c.declared.front();
    EXPECT_EQ(changes.renamed, c.changes.renamed) << c.declared.front();
  }
}

// All 255 names share their first 25 characters, so each after the first needs a suffix. The stem
// shrinks to make room for it: "_255" leaves 21 characters, which together make 25 again.
TEST(ParadoxFieldNames, ManyCollisionsStayUniqueAndShort) {
  std::vector<std::string> declared(255, "Same name that is far too long");
  const std::vector<std::string> names = FieldNames(declared);
  std::vector<std::string> upper;
  for (const std::string& n : names) {
    EXPECT_LE(n.size(), kMaxFieldNameLength) << n;
    std::string u = n;
    // Names that differ only in case count as equal, so uniqueness is tested on upper-case copies.
    // The cast matters because toupper is undefined for negative char values, which code page 850
    // letters can be.
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    upper.push_back(u);
  }
  // adjacent_find sees only neighbours, so the names must be sorted first to bring equal ones
  // together.
  std::sort(upper.begin(), upper.end());
  EXPECT_EQ(std::adjacent_find(upper.begin(), upper.end()), upper.end());
  EXPECT_EQ(names[254], "Same name that is far_255");
}

}  // namespace
