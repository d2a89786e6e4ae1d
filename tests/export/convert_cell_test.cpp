// Cell conversion: what the engine is handed for each kind of cell in each kind of column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "export/column_typing.h"
#include "export/convert_cell.h"
#include "platform/host_text.h"
#include "platform/locale_info.h"
#include "tests/export/sheet_fixture.h"

namespace {

// The outcome of one conversion, as one comparable value.
struct Converted {
  // One of kConvertText, kConvertNumber or kConvertMissing. It decides which of the two members
  // below carries the answer: the text, the number, or neither.
  int32_t result;
  double number;
  std::string text;
};

// Gives each test a fixed locale and one helper that reads and converts cell (1, 1). The helper
// fills both outputs with marker values first, so a test can tell an output that was written from
// one that was left alone.
class ConvertCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Month-day-year with '/' and ':' whatever the machine's locale.
    static const GsLocaleItem kUs[] = {{GS_LOCALE_IDATE, "0"},
                                       {GS_LOCALE_SDATE, "/"},
                                       {GS_LOCALE_STIME, ":"},
                                       {GS_LOCALE_S1159, "AM"},
                                       {GS_LOCALE_S2359, "PM"}};
    GsLocaleSeamInstall(kUs, sizeof kUs / sizeof kUs[0]);
  }
  // Without the reset, the installed table would stay in force for whatever test runs next in the
  // same process.
  void TearDown() override { GsLocaleSeamReset(); }

  // Reads cell (1, 1) of the sheet and converts it.
  static Converted Convert(const TestSheet& sheet, int32_t type, int32_t format,
                           int32_t allStrings = 0) {
    // ReadCell returns 0 when the cell could be read. The record it fills is the input of
    // ConvertCell below.
    CellRecord record;
    EXPECT_EQ(ReadCell(sheet.handle(), &record, 1, 1, 1, 0), 0);
    char text[kCellTextSize];
    // Filling the whole buffer and ending it at its last byte makes an untouched buffer equal to
    // kUntouchedText. A single written byte, even just a terminator at the start, changes the
    // comparison.
    std::memset(text, 'Q', sizeof text);
    text[sizeof text - 1] = '\0';
    double number = -12345.0;
    // Values in a braced list are evaluated from left to right, so ConvertCell has already run
    // when number and text are copied. Putting the result after them in the struct would capture
    // the markers instead.
    Converted c{ConvertCell(&record, type, text, &number, format, 1, allStrings), number, text};
    return c;
  }
};

// Must stay equal to the number preset in Convert, and must not be a value that a case expects as
// a real result.
constexpr double kUntouched = -12345.0;
const std::string kUntouchedText(kCellTextSize - 1, 'Q');

// In this mode the column type has no say: each cell is converted under three types and gives the
// same text. Empty, skipped and other cells come out as text too, where the normal mode reports
// them as missing.
TEST_F(ConvertCellTest, AllStringsModeGivesTheShownTextOfEveryCell) {
  WkFormula formula{22, 8.0, nullptr, 0, 0, "8.00", 0};
  const struct {
    const char* name;
    void (*fill)(TestSheet&);
    const char* shown;
  } cases[] = {
      {"date", [](TestSheet& s) { s.date(1, 1, 2451545.5, 3, "01.01.2000 12:00"); }, "01.01.2000 12:00"},
      {"number", [](TestSheet& s) { s.number(1, 1, 2.5, "2,50"); }, "2,50"},
      {"text", [](TestSheet& s) { s.text(1, 1, "abc"); }, "abc"},
      {"empty", [](TestSheet&) {}, ""},
      {"skipped", [](TestSheet& s) { s.skipped(1, 1); }, ""},
      {"other", [](TestSheet& s) { s.other(1, 1, 0, "#N/A"); }, "#N/A"},
  };
  for (const auto& c : cases) {
    TestSheet sheet(1, 1);
    c.fill(sheet);
    for (int32_t type : {kColumnNumeric, kColumnString, kColumnDate}) {
      // The last argument switches all-strings mode on. Format 18 is the one SelectOutputFormat
      // gives for csv, tab and txt.
      const Converted got = Convert(sheet, type, 18, 1);
      EXPECT_EQ(got.result, kConvertText) << c.name;
      EXPECT_EQ(got.text, c.shown) << c.name;
      EXPECT_EQ(got.number, kUntouched) << c.name;
    }
  }
  // The formula case stands outside the table because fill is a plain function pointer, and a
  // lambda that captured the local formula could not convert to one.
  TestSheet sheet(1, 1);
  sheet.formula(1, 1, formula);
  EXPECT_EQ(Convert(sheet, kColumnNumeric, 18, 1).text, "8.00");
}

// Day numbers from 1 upwards lose 2415019, the day number of 30 December 1899: 2451545 becomes
// 36526. Smaller values, negative ones included, pass through unchanged.
TEST_F(ConvertCellTest, DatesOfDateColumnsCountFromEpochBase) {
  const struct {
    double dayNumber;
    double expected;
  } cases[] = {
      {2451545.0, 36526.0},   // 1 January 2000
      {2415019.5, 0.5},       // noon of 30 December 1899
      {2415020.25, 1.25},
      {2415018.0, -1.0},
      {1.0, 1.0 - 2415019.0}, // the first shifted value
      {0.999, 0.999},         // below 1: a time of day alone stays as it is
      {0.75, 0.75},
      {-3.5, -3.5},
      {3.0e9, 3.0e9 - 2415019.0},  // beyond 32 bits: still a date, shifted
      {-3.0e9, -3.0e9},
  };
  for (const auto& c : cases) {
    TestSheet sheet(1, 1);
    sheet.date(1, 1, c.dayNumber, 1);
    const Converted got = Convert(sheet, kColumnDate, 7);
    EXPECT_EQ(got.result, kConvertNumber) << c.dayNumber;
    // Exact comparison is intended, since the fraction has to survive the shift: 2415020.25 gives
    // 1.25.
    EXPECT_EQ(got.number, c.expected) << c.dayNumber;
  }
  // NaN is unequal to itself, so it cannot be a row of the table and is checked with isnan.
  TestSheet sheet(1, 1);
  sheet.date(1, 1, std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_TRUE(std::isnan(Convert(sheet, kColumnDate, 7).number));
}

// The same date would become 36526 in a Date column. A Numeric column may hold plain numbers
// beside dates, and here the date keeps its day number.
TEST_F(ConvertCellTest, DatesOfNumericColumnsStayDayNumbers) {
  TestSheet sheet(1, 1);
  sheet.date(1, 1, 2451545.0, 1);
  const Converted got = Convert(sheet, kColumnNumeric, 10);
  EXPECT_EQ(got.result, kConvertNumber);
  EXPECT_EQ(got.number, 2451545.0);
}

// The locale format needs two things in a String column: format 5, 6 or 10, and a DateKind with a
// time, 2 or 3. When either is absent the cell's own text is used. With 2451545.5 the fraction is
// half a day after midnight, hence 12:00:00:000.
TEST_F(ConvertCellTest, DatesWithTimesInParadoxAndDbaseTextColumnsUseTheLocaleFormat) {
  const struct {
    const char* name;
    double dayNumber;
    int dateKind;
    int32_t format;
    const char* expected;
  } cases[] = {
      {"date and time, Paradox", 2451545.5, 3, 10, "1/1/2000 12:00:00:000"},
      {"date and time, dBase II", 2451545.5, 3, 5, "1/1/2000 12:00:00:000"},
      {"date and time, dBase III", 2451545.5, 3, 6, "1/1/2000 12:00:00:000"},
      {"time alone, Paradox", 0.5, 2, 10, "12:00:00:000"},
      // The worksheet's own text everywhere else
      {"date and time, xls", 2451545.5, 3, 7, "shown"},
      {"date alone, Paradox", 2451545.0, 1, 10, "shown"},
      {"no DateKind, dBase", 2451545.5, 0, 6, "shown"},
  };
  for (const auto& c : cases) {
    TestSheet sheet(1, 1);
    sheet.date(1, 1, c.dayNumber, c.dateKind, "shown");
    const Converted got = Convert(sheet, kColumnString, c.format);
    EXPECT_EQ(got.result, kConvertText) << c.name;
    EXPECT_EQ(got.text, c.expected) << c.name;
  }
}

TEST_F(ConvertCellTest, LocaleChangesApplyFromTheNextCell) {
  TestSheet sheet(1, 1);
  sheet.date(1, 1, 2451545.5, 3);
  // Replaces the table from SetUp before the conversion; TearDown removes this one as well.
  const GsLocaleItem dmy[] = {{GS_LOCALE_IDATE, "1"}, {GS_LOCALE_SDATE, "."}, {GS_LOCALE_STIME, ":"}};
  GsLocaleSeamInstall(dmy, 3);
  // The first nine characters are the date and the space after it. A separator remembered from the
  // earlier table would give "1/1/2000 " here.
  EXPECT_EQ(Convert(sheet, kColumnString, 10).text.substr(0, 9), "1.1.2000 ");
}

// Each row states all three outputs, so it also proves that the output not belonging to the result
// stays untouched. Compare 2451545 as a plain number, kept as it is in a Date column, with the
// same value from a date formula, which is shifted to 36526.
TEST_F(ConvertCellTest, NumbersTextsAndMissingCells) {
  const struct {
    const char* name;
    void (*fill)(TestSheet&);
    int32_t type;
    Converted expected;
  } cases[] = {
      {"number, String", [](TestSheet& s) { s.number(1, 1, 2.5, "2.50"); }, kColumnString,
       {kConvertText, kUntouched, "2.50"}},
      {"number, Numeric", [](TestSheet& s) { s.number(1, 1, 2451545.0, "x"); }, kColumnNumeric,
       {kConvertNumber, 2451545.0, kUntouchedText}},
      {"number, Date: not shifted", [](TestSheet& s) { s.number(1, 1, 2451545.0, "x"); }, kColumnDate,
       {kConvertNumber, 2451545.0, kUntouchedText}},
      {"text, Numeric", [](TestSheet& s) { s.text(1, 1, "t"); }, kColumnNumeric,
       {kConvertText, kUntouched, "t"}},
      {"text, Date", [](TestSheet& s) { s.text(1, 1, "t", 32); }, kColumnDate,
       {kConvertText, kUntouched, "t"}},
      {"empty", [](TestSheet&) {}, kColumnNumeric, {kConvertMissing, kUntouched, kUntouchedText}},
      {"skipped", [](TestSheet& s) { s.skipped(1, 1); }, kColumnString,
       {kConvertMissing, kUntouched, kUntouchedText}},
      {"other", [](TestSheet& s) { s.other(1, 1, 0); }, kColumnDate,
       {kConvertMissing, kUntouched, kUntouchedText}},
      {"formula text", [](TestSheet& s) { s.formula(1, 1, {1, 0, "ft", 0, 0, nullptr, 0}); },
       kColumnNumeric, {kConvertText, kUntouched, "ft"}},
      {"formula chained text", [](TestSheet& s) { s.formula(1, 1, {1, 0, "ct", 0, 0, nullptr, 1}); },
       kColumnNumeric, {kConvertText, kUntouched, "ct"}},
      {"formula number", [](TestSheet& s) { s.formula(1, 1, {22, 4.0, nullptr, 0, 0, nullptr, 0}); },
       kColumnDate, {kConvertNumber, 4.0, kUntouchedText}},
      {"formula date", [](TestSheet& s) { s.formula(1, 1, {22, 2451545.0, nullptr, 2, 1, nullptr, 0}); },
       kColumnDate, {kConvertNumber, 36526.0, kUntouchedText}},
  };
  for (const auto& c : cases) {
    TestSheet sheet(1, 1);
    c.fill(sheet);
    const Converted got = Convert(sheet, c.type, 7);
    EXPECT_EQ(got.result, c.expected.result) << c.name;
    EXPECT_EQ(got.number, c.expected.number) << c.name;
    EXPECT_EQ(got.text, c.expected.text) << c.name;
  }
}

// The worksheet library hands out at most kCellTextSize - 1 bytes; a host's own library may
// hand out more, which is cut where a character ends (in code page 1252, the Win32 suites'
// host text, every byte is a character).
TEST(CopyCellText, KeepsTheLongestTextWholeAndCutsALongerOneOnACharacterBoundary) {
  // One byte of the buffer is reserved for the terminator.
  constexpr size_t kLimit = kCellTextSize - 1;
  const struct {
    const char* what;
    std::string text;
    // Bytes expected to remain when host text is UTF-8. With kLimit - 2 letters before a four-byte
    // character only two of its bytes would fit, so the whole character goes.
    size_t keptUtf8;
  } cases[] = {
      {"300 bytes", std::string(300, 'a'), 300},
      {"the longest text", std::string(kLimit, 'a'), kLimit},
      {"40,000 bytes", std::string(40000, 'a'), kLimit},
      {"a two-byte character across the cut", std::string(kLimit - 1, 'a') + "\xC3\xBC",
       kLimit - 1},
      {"a four-byte character across the cut", std::string(kLimit - 2, 'a') + "\xF0\x9F\x98\x80",
       kLimit - 2},
  };
  // The extra bytes lie behind the size the function may use. The 'Z' at index kCellTextSize
  // reveals a write past the end.
  std::vector<char> buffer(kCellTextSize + 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(buffer.begin(), buffer.end(), 'Z');
    CopyCellText(buffer.data(), c.text.c_str());
    const size_t kept = GsHostTextIsUtf8() ? c.keptUtf8 : std::min(c.text.size(), kLimit);
    EXPECT_EQ(std::string(buffer.data()), c.text.substr(0, kept));
    EXPECT_EQ(buffer[kCellTextSize], 'Z') << "nothing beyond the buffer was touched";

    // The export loop's way: a text that fits is handed over where the library keeps it, a
    // longer one is cut into the buffer as above.
    std::fill(buffer.begin(), buffer.end(), 'Z');
    const char* shown = ShownCellText(buffer.data(), c.text.c_str());
    // Compares addresses, not contents: a text of up to kLimit bytes must come back as the very
    // pointer passed in, and a longer one as a different pointer.
    EXPECT_EQ(shown == c.text.c_str(), c.text.size() <= kLimit);
    EXPECT_EQ(std::string(shown), c.text.substr(0, kept));
    EXPECT_EQ(buffer[kCellTextSize], 'Z') << "nothing beyond the buffer was touched";
  }
  // A null text counts as empty. The buffer still holds the last case's text here, so the copy has
  // to write a terminator.
  CopyCellText(buffer.data(), nullptr);
  EXPECT_STREQ(buffer.data(), "");
  EXPECT_STREQ(ShownCellText(buffer.data(), nullptr), "");
}

}  // namespace
