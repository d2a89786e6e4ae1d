// The typing rules a load can be given: numbers that keep their digits, the decimal comma, no
// typing, the empty texts, ISO date-times with zones, another date style, and the columns kept
// as text; field by field, then through whole loads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "outside/cell_record.h"
#include "wkgrid/cell_typing.h"
#include "wkgrid/date_pattern.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/typing_rules.h"
#include "wkgrid/wkgrid.h"
#include "tests/wkgrid/shown_cell.h"

namespace {

// DayNumbers: 2451545 is 1 January 2000; 2460341 is 31 January 2024.
constexpr double Jan2000 = 2451545.0;
// Other days are written as offsets from this one: -29 is 2 January, +29 the leap day 29 February,
// and +91 is 1 May 2024.
constexpr double Jan31st2024 = 2460341.0;
// Not exact in binary, so sums with it can differ in their last bits from what the typing
// computes. Field cases allow for that; the whole loads compare exactly, which works because a day
// number near 2.4 million keeps far fewer fraction bits than that error needs.
constexpr double Hour = 1.0 / 24;

constexpr uint8_t E = CELL_KIND_EMPTY, N = CELL_KIND_NUMBER, T = CELL_KIND_TEXT;
// Plain goes with numbers, texts and empty cells alike; the other three occur only with kind N.
constexpr uint8_t Plain = 0, Day = DATE_KIND_DATE, Clock = DATE_KIND_TIME,
                  DayClock = DATE_KIND_DATE_TIME;

// A rule set under the name by which the field cases ask for it.
struct Rules {
  const char* name;
  wk::TypingRules rules;
};

// An empty pattern compiles and leaves the rules without a date style of their own. The check is
// an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
wk::TypingRules Make(bool comma, bool noTyping, bool utc, std::vector<std::string> empty,
                     const char* pattern) {
  wk::TypingRules r;
  r.decimalComma = comma;
  r.noTyping = noTyping;
  r.zonesToUtc = utc;
  r.emptyTexts = std::move(empty);
  std::string error;
  EXPECT_TRUE(wk::DatePattern::Compile(pattern, r.dateFormat, error)) << pattern << ": " << error;
  return r;
}

// The list is built on the first call and lives until the program ends, so the references handed
// out stay valid.
const Rules& RulesNamed(const std::string& name) {
  static const std::vector<Rules> all = {
      {"default", Make(false, false, false, {}, "")},
      {"comma", Make(true, false, false, {}, "")},
      {"utc", Make(false, false, true, {}, "")},
      {"none", Make(false, true, false, {}, "")},
      {"NA", Make(false, false, false, {"NA", "N/A"}, "")},
      {"none NA", Make(false, true, false, {"NA"}, "")},
      {"US", Make(false, false, false, {}, "%m/%d/%Y")},
      {"German", Make(true, false, false, {}, "%d.%m.%Y %H:%M")},
      {"German date", Make(true, false, false, {}, "%d.%m.%Y")},
      {"compact", Make(false, false, false, {}, "%Y%m%d")},
      {"month name", Make(false, false, false, {}, "%d %b %Y")},
      {"12 hours", Make(false, false, false, {}, "%I:%M %p")},
      {"two-digit year", Make(false, false, false, {}, "%y-%m-%d")},
      {"seconds", Make(false, false, false, {}, "%H:%M:%S")},
  };
  for (const Rules& r : all) {
    // name is a std::string, so this compares the characters and not the pointers.
    if (name == r.name) return r;
  }
  // A misspelt name fails the test but does not end it; the default rules are returned so that the
  // caller still has a valid reference.
  ADD_FAILURE() << "no rules " << name;
  return all.front();
}

// One field typed on its own, without a file around it, and what must come out of it.
struct FieldCase {
  const char* rules;
  const char* field;
  uint8_t kind, dateKind;
  // Compared only when kind is N; the other rows carry a 0 that is not looked at.
  double number;
};

// Fifteen significant digits are the limit for a number: 0.000123456789012345 has 15 and is one,
// while 1000000000000000 has 16 and stays text. A date style is tried before the number rules and
// falls back to them: under "compact" 20240131 is a day, but 20241331 has no month 13 and becomes
// a plain number. Two-digit years turn at 69, so 69 is 1969 and 68 is 2068. Turning to UTC can
// change the day: 00:30+01:00 is 23:30 of the day before.
const FieldCase fieldCases[] = {
    // Numbers that would not give their digits back stay text.
    {"default", "01234", T, Plain, 0},
    {"default", "007", T, Plain, 0},
    {"default", "-012", T, Plain, 0},
    {"default", "00", T, Plain, 0},
    {"default", "0", N, Plain, 0},
    {"default", "0.5", N, Plain, 0.5},
    {"default", "-0.25", N, Plain, -0.25},
    {"default", "0e5", N, Plain, 0},
    {"default", "+5", T, Plain, 0},
    {"default", "123456789012345", N, Plain, 123456789012345.0},
    {"default", "9007199254740993", T, Plain, 0},
    {"default", "1234567890123456789", T, Plain, 0},
    {"default", "1000000000000000", T, Plain, 0},  // its zeros are digits written
    {"default", "0.000123456789012345", N, Plain, 0.000123456789012345},
    {"default", "0.0001234567890123456", T, Plain, 0},
    {"default", "1,234", T, Plain, 0},
    {"default", "1.234.567", T, Plain, 0},
    {"default", "1.234,5", T, Plain, 0},
    {"default", "1e+2", N, Plain, 100},
    // A decimal comma; points group the whole part in threes.
    {"comma", "1.234,5", N, Plain, 1234.5},
    {"comma", "1234,5", N, Plain, 1234.5},
    {"comma", "-0,5", N, Plain, -0.5},
    {"comma", ",5", N, Plain, 0.5},
    {"comma", "1.234.567", N, Plain, 1234567},
    {"comma", "1.234", N, Plain, 1234},
    {"comma", "1,5e3", N, Plain, 1500},
    {"comma", "1234.5", T, Plain, 0},
    {"comma", "1.5", T, Plain, 0},
    {"comma", "1.2345", T, Plain, 0},
    {"comma", "1234.567", T, Plain, 0},
    {"comma", "1.234.56", T, Plain, 0},
    {"comma", "1.23.456", T, Plain, 0},
    {"comma", "1.2345.678", T, Plain, 0},
    {"comma", "1..234", T, Plain, 0},
    {"comma", ".234", T, Plain, 0},
    {"comma", "1.", T, Plain, 0},
    {"comma", "0.123", T, Plain, 0},
    {"comma", "1,234,5", T, Plain, 0},
    {"comma", "007", T, Plain, 0},
    {"comma", "2000-01-01", N, Day, Jan2000},
    // ISO date-times: with 'T' as with a blank; with a zone only under zonesToUtc.
    {"default", "2000-01-01T12:00", N, DayClock, Jan2000 + 0.5},
    {"default", "2000-01-01T06:00:30.5", N, DayClock, Jan2000 + (6 * 3600 + 30.5) / 86400},
    {"default", "2000-01-01T12:00Z", T, Plain, 0},
    {"default", "2000-01-01T12:00+01:00", T, Plain, 0},
    {"default", "2000-01-01 12:00+01", T, Plain, 0},
    {"utc", "2000-01-01T12:00Z", N, DayClock, Jan2000 + 0.5},
    {"utc", "2000-01-01t12:00z", N, DayClock, Jan2000 + 0.5},
    {"utc", "2000-01-01T12:00+01:00", N, DayClock, Jan2000 + 11 * Hour},
    {"utc", "2000-01-01T00:30+01:00", N, DayClock, Jan2000 - 1 + 23.5 * Hour},
    {"utc", "2000-01-01T23:30-0500", N, DayClock, Jan2000 + 1 + 4.5 * Hour},
    {"utc", "2000-03-01T01:00:00.250+02", N, DayClock,
     Jan2000 + 59 + (23 * 3600 + 0.25) / 86400},  // back into a leap day
    {"utc", "2000-01-01 12:00-00:00", N, DayClock, Jan2000 + 0.5},
    {"utc", "0001-01-01T00:00+01:00", T, Plain, 0},  // before the first year
    {"utc", "9999-12-31T23:00-05:00", T, Plain, 0},  // past the last
    {"utc", "2000-01-01T12:00+24:00", T, Plain, 0},
    {"utc", "2000-01-01T12:00+1", T, Plain, 0},
    {"utc", "2000-01-01T12:00+01:0", T, Plain, 0},
    {"utc", "2000-01-01T12:00Z+01", T, Plain, 0},
    {"utc", "2000-01-01TZ", T, Plain, 0},
    {"utc", "12:00Z", T, Plain, 0},
    // No typing, and the texts that mean an empty cell.
    {"none", "12", T, Plain, 0},
    {"none", "2000-01-01", T, Plain, 0},
    {"none", "", E, Plain, 0},
    {"NA", "NA", E, Plain, 0},
    {"NA", "N/A", E, Plain, 0},
    {"NA", "na", T, Plain, 0},
    {"NA", "NA ", T, Plain, 0},
    {"NA", "12", N, Plain, 12},
    {"default", "NA", T, Plain, 0},
    {"none NA", "NA", E, Plain, 0},
    // Another date style; what does not match it is typed by the other rules.
    {"US", "01/31/2024", N, Day, Jan31st2024},
    {"US", "1/2/2024", N, Day, Jan31st2024 - 29},
    {"US", "02/29/2024", N, Day, Jan31st2024 + 29},
    {"US", "02/30/2024", T, Plain, 0},
    {"US", "02/29/2023", T, Plain, 0},
    {"US", "13/01/2024", T, Plain, 0},
    {"US", "01/31/24", T, Plain, 0},
    {"US", "01/31/2024 ", T, Plain, 0},
    {"US", "2024-01-31", N, Day, Jan31st2024},
    {"US", "12", N, Plain, 12},
    {"German", "31.01.2024 08:30", N, DayClock, Jan31st2024 + 8.5 * Hour},
    {"German", "1.2.2024 8:05", N, DayClock, Jan31st2024 + 1 + (8 + 5.0 / 60) * Hour},
    {"German", "31.01.2024 24:00", T, Plain, 0},
    {"German", "31.01.2024", T, Plain, 0},
    {"German", "1.234,5", N, Plain, 1234.5},
    {"German date", "31.01.2024", N, Day, Jan31st2024},
    {"compact", "20240131", N, Day, Jan31st2024},
    {"compact", "20241331", N, Plain, 20241331},
    {"month name", "31 Jan 2024", N, Day, Jan31st2024},
    {"month name", "31 january 2024", N, Day, Jan31st2024},
    {"month name", "1 MAY 2024", N, Day, Jan31st2024 + 91},
    {"month name", "31 Janu 2024", T, Plain, 0},
    {"month name", "31 Mrz 2024", T, Plain, 0},
    {"12 hours", "12:30 AM", N, Clock, 0.5 * Hour},
    {"12 hours", "12:30 pm", N, Clock, 12.5 * Hour},
    {"12 hours", "1:05 PM", N, Clock, (13 + 5.0 / 60) * Hour},
    {"12 hours", "11:59 am", N, Clock, (11 + 59.0 / 60) * Hour},
    {"12 hours", "13:05 PM", T, Plain, 0},
    {"12 hours", "0:05 AM", T, Plain, 0},
    {"two-digit year", "69-01-01", N, Day, 2440223},
    {"two-digit year", "68-12-31", N, Day, 2476747},
    {"two-digit year", "00-01-01", N, Day, Jan2000},
    {"seconds", "08:30:15", N, Clock, (8.5 + 15.0 / 3600) * Hour},
    {"seconds", "08:30:15.25", N, Clock, (8.5 + 15.25 / 3600) * Hour},
    {"seconds", "08:30:15.", T, Plain, 0},
};

// TypeField gets the bare field and the named rules, so a failure here lies in the typing and not
// in the reading of files.
TEST(TypingRules, FieldsAreTypedByTheirRules) {
  for (const FieldCase& c : fieldCases) {
    SCOPED_TRACE(std::string(c.rules) + ": " + c.field);
    const wk::TypedField t = wk::TypeField(c.field, RulesNamed(c.rules).rules);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.dateKind, c.dateKind);
    // The category follows from the date kind: a date, a time or both give the date category, and
    // the rest give 0.
    EXPECT_EQ(t.formatCategory, c.dateKind != Plain ? FORMAT_CATEGORY_DATE : 0);
    if (c.kind == N) {
      // Allows a few units in the last place, since values such as (8 + 5.0 / 60) * Hour are not
      // exact.
      EXPECT_DOUBLE_EQ(t.number, c.number);
    }
    // Only a date-time turned to UTC shows other than its field.
    const bool zoned = std::string_view(c.field).find_first_of("Zz+-", 11) != std::string::npos;
    // The search starts at position 11, after "2000-01-01T", so the dashes of the date do not
    // count as a zone. Shorter fields such as "1e+2" end before it and find nothing.
    EXPECT_EQ(t.displayFromValue, c.kind == N && zoned);
  }
}

// Keeping a column as text turns off numbers and dates but not the empty texts: "12" stays text
// while "NA" and "" are still empty.
TEST(TypingRules, AColumnKeptAsTextKnowsOnlyEmptyAndText) {
  const wk::TypingRules& na = RulesNamed("NA").rules;
  EXPECT_EQ(wk::TypeAsText("12", na).kind, T);
  EXPECT_EQ(wk::TypeAsText("2000-01-01", na).kind, T);
  EXPECT_EQ(wk::TypeAsText("", na).kind, E);
  EXPECT_EQ(wk::TypeAsText("NA", na).kind, E);
}

TEST(DatePattern, PatternsThatCannotBeReadAreRefused) {
  const struct {
    const char* pattern;
    const char* error;
  } cases[] = {
      {"%d/%q/%Y", "the date format '%d/%q/%Y' has %q, which is none of %Y %y %m %d %b %B %H "
                   "%I %M %S %p %%"},
      {"%d/%m/%Y%", "the date format '%d/%m/%Y%' ends in a lone %"},
      {"%d/%m", "the date format '%d/%m' needs a year, a month and a day (%Y or %y, %m or %b, %d)"},
      {"%H", "the date format '%H' needs an hour and minutes (%H or %I, %M)"},
      {"%I:%M", "the date format '%I:%M' needs %I and %p together"},
      {"%H:%M %p", "the date format '%H:%M %p' needs %I and %p together"},
      {"%d %d %m %Y", "the date format '%d %d %m %Y' has %d after %d, which gives the same field"},
      {"%m %b %d %Y", "the date format '%m %b %d %Y' has %b after %m, which gives the same field"},
      {"%Y-%m-%d %y", "the date format '%Y-%m-%d %y' has %y after %Y, which gives the same field"},
      {"date", "the date format 'date' has no date or time field (%Y %y %m %d %b %B %H %I %M "
               "%S %p %%)"},
      {"%%", "the date format '%%' has no date or time field (%Y %y %m %d %b %B %H %I %M %S %p "
             "%%)"},
  };
  for (const auto& c : cases) {
    // A fresh pattern and error for each row, so nothing is left over from the row before.
    wk::DatePattern p;
    std::string error;
    EXPECT_FALSE(wk::DatePattern::Compile(c.pattern, p, error)) << c.pattern;
    EXPECT_EQ(error, c.error);
  }
  wk::DatePattern p;
  std::string error;
  // 208 bytes, over the limit of 128. This message does not quote the pattern as the others do.
  EXPECT_FALSE(wk::DatePattern::Compile(std::string(200, 'x') + "%d%m%Y", p, error));
  EXPECT_EQ(error, "the date format is longer than 128 bytes");
  // The empty pattern is no error: it compiles to one that is Empty(), even in an object whose
  // last Compile failed.
  ASSERT_TRUE(wk::DatePattern::Compile("", p, error)) << error;
  EXPECT_TRUE(p.Empty());
}

// "%%%d" reads as a literal percent sign and then the day, so the pattern takes "%31" apart into
// '%' and 31. The month is matched by a single digit, without padding.
TEST(DatePattern, LiteralsAndPercentSignsMatchThemselves) {
  wk::DatePattern p;
  std::string error;
  ASSERT_TRUE(wk::DatePattern::Compile("%%%d%%%m%%%Y [%H.%M]", p, error)) << error;
  wk::DateParts parts;
  ASSERT_TRUE(p.Match("%31%1%2024 [23.05]", parts));
  EXPECT_EQ(parts.year, 2024);
  EXPECT_EQ(parts.month, 1);
  EXPECT_EQ(parts.day, 31);
  EXPECT_EQ(parts.hour, 23);
  EXPECT_EQ(parts.minute, 5);
  // The point in the pattern matches only a point, so a colon in its place fails the match.
  EXPECT_FALSE(p.Match("%31%1%2024 [23:05]", parts));
  // The literal percent sign at the start is missing, and the match may not skip it.
  EXPECT_FALSE(p.Match("31%1%2024 [23.05]", parts));
  // Digits of unpadded numbers next to each other are read wherever a reading exists.
  ASSERT_TRUE(wk::DatePattern::Compile("%H%M", p, error)) << error;
  // Two digits for the hour would give 93, which is no hour, so the reading that holds is 9 and
  // then 30.
  ASSERT_TRUE(p.Match("930", parts));
  EXPECT_EQ(parts.hour, 9);
  EXPECT_EQ(parts.minute, 30);
}

// Every setting given here must arrive in the rules, and settings left at zero must give rules
// that change nothing.
TEST(TypingRules, SettingsBecomeRules) {
  WkLoadSettings s{};
  s.size = sizeof s;
  s.decimalMark = WK_DECIMAL_COMMA;
  s.noTyping = 1;
  s.zonesToUtc = 1;
  // The empty items between and after the commas are dropped, so two texts remain and not four.
  s.emptyTexts = "NA,,N/A,";
  s.textColumns = "Zip,B";
  s.dateFormat = "%m/%d/%Y";
  std::string error;
  const wk::TypingRules r = wk::TypingRulesFrom(s, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(r.decimalComma);
  EXPECT_TRUE(r.noTyping);
  EXPECT_TRUE(r.zonesToUtc);
  EXPECT_EQ(r.emptyTexts, (std::vector<std::string>{"NA", "N/A"}));
  EXPECT_EQ(r.textColumnNames, (std::vector<std::string>{"Zip", "B"}));
  EXPECT_TRUE(r.dateFormat.HasDate());
  EXPECT_FALSE(r.dateFormat.HasTime());

  // Only the size is set. The lists and the date format are left unset, which must give empty
  // lists and no date style without an error.
  WkLoadSettings zeroed{};
  zeroed.size = sizeof zeroed;
  const wk::TypingRules none = wk::TypingRulesFrom(zeroed, error);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(none.decimalComma || none.noTyping || none.zonesToUtc);
  EXPECT_TRUE(none.emptyTexts.empty());
  EXPECT_TRUE(none.textColumnNames.empty());
  EXPECT_TRUE(none.dateFormat.Empty());

  // s still holds the valid settings from above, so the date format alone causes the error. The
  // pattern's own message comes after the name of the option.
  s.dateFormat = "%d.%m";
  wk::TypingRulesFrom(s, error);
  EXPECT_EQ(error, "--date-format: the date format '%d.%m' needs a year, a month and a day "
                   "(%Y or %y, %m or %b, %d)");
}

// A name is first looked up among the titles and only then read as column letters, so "B" picks
// the third column, which has that title, and not the second. One name without a column fails the
// whole list, as G does with six columns.
TEST(TypingRules, TextColumnsAreNamedByTitleThenByLetters) {
  // The last title is split before its e because a hexadecimal escape takes in as many hex digits
  // as follow, and e is one.
  const std::vector<std::string> titles = {"id", "Zip", "B", "name", "Zip", "Stra\xC3\x9F" "e"};
  const struct {
    const char* names;
    // One flag for each column, 1 where it is kept as text; left empty in the rows that expect an
    // error.
    std::vector<uint8_t> text;  // by column
    const char* error;
  } cases[] = {
      {"Zip", {0, 1, 0, 0, 1, 0}, ""},  // every column of that title
      {"B", {0, 0, 1, 0, 0, 0}, ""},    // the title before the letter
      {"d,a", {1, 0, 0, 1, 0, 0}, ""},  // letters in either case
      {"Stra\xC3\x9F" "e", {0, 0, 0, 0, 0, 1}, ""},
      {"F", {0, 0, 0, 0, 0, 1}, ""},
      {"id,G", {}, "--text: no column 'G'"},
      {"zip", {}, "--text: no column 'zip'"},  // titles are matched exactly
      {" Zip", {}, "--text: no column ' Zip'"},
      {"A1", {}, "--text: no column 'A1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    wk::TypingRules r;
    r.textColumnNames = wk::CommaList(c.names);
    std::string error;
    // Success is expected exactly in the rows without an error text.
    EXPECT_EQ(wk::ResolveTextColumns(r, titles, 6, error), c.error[0] == '\0');
    EXPECT_EQ(error, c.error);
    if (c.error[0] == '\0') {
      // The flags are looked at only after success; what a failed call leaves in them is not
      // checked.
      EXPECT_EQ(r.textColumns, c.text);
    }
  }
  // Without a header row the columns have only their letters.
  wk::TypingRules r;
  // AB is 26 + 2 = 28, the last of the 28 columns, so its flag is at index 27. AC would be column
  // 29 and is refused.
  r.textColumnNames = {"AB"};
  std::string error;
  ASSERT_TRUE(wk::ResolveTextColumns(r, {}, 28, error)) << error;
  EXPECT_EQ(r.textColumns.size(), 28u);
  EXPECT_EQ(r.textColumns[27], 1);
  r.textColumnNames = {"AC"};
  EXPECT_FALSE(wk::ResolveTextColumns(r, {}, 28, error));
  EXPECT_EQ(error, "--text: no column 'AC'");
  // 24 * 676 + 6 * 26 + 4 = 16384.
  EXPECT_EQ(wk::ColumnOfLetters("XFD"), 16384);
  // Eight letters would count past 217 billion, more than 32 bits hold; the answer is 0, which is
  // no column, as columns count from 1.
  EXPECT_EQ(wk::ColumnOfLetters("ZZZZZZZZ"), 0);
}

// Whole loads of small files through the host's entry point, the settings as a host gives them.
class TypedLoad : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too. The tuning is shared by the whole process, so a test that
  // changes it would otherwise pass its values on to the next one.
  void TearDown() override {
    WkDestroySheet(sheet);
    wk::TheLoadTuning() = wk::LoadTuning{};
    std::filesystem::remove(path);
  }
  // Writes the file and loads it; false with error set when the load fails.
  bool Load(const std::string& text, const WkLoadSettings& settings, const char* name = "t.csv") {
    // The process id keeps test programs that run at the same time from writing the same file.
    // Loads within one test reuse the path, so a single removal at the end is enough.
    path = std::filesystem::temp_directory_path() /
           ("gs_typing_" + std::to_string(getpid()) + "_" + name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before it is loaded. Binary mode keeps line ends and zero bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    // A test may load several times, so the worksheet before is given back first. Setting the
    // handle to 0 lets a test see that a failed load made none.
    WkDestroySheet(sheet);
    sheet = 0;
    char message[512] = "";
    const int32_t ok =
        WkLoadFileWith(path.string().c_str(), &settings, &sheet, message, sizeof message, nullptr);
    // Set after success as well, where the message normally stays empty, so an older error does
    // not linger.
    error = message;
    return ok == 1;
  }
  // The delimiter is fixed to a comma, so the tests do not depend on one being detected; the size
  // must be set before the settings are passed on.
  static WkLoadSettings Settings() {
    WkLoadSettings s{};
    s.size = sizeof s;
    s.delimiter = ',';
    return s;
  }
  std::filesystem::path path;
  // Owned by the fixture: the next Load or TearDown destroys it, so a test must not keep it across
  // loads.
  GsSheet sheet = 0;
  std::string error;
};

// The values stand in the order of Shown's members: kind, category, date kind, number, text. A
// text cell must also read back the number 0.
Shown TextCell(const char* text) { return Shown{T, 0, 0, 0, text}; }
Shown NumberCell(double n, const char* text) { return Shown{N, 0, 0, n, text}; }
// A date is a number cell with the date category. Its text is given apart from the value, since a
// loaded date normally shows as it was written.
Shown DateCell(uint8_t dateKind, double n, const char* text) {
  return Shown{N, FORMAT_CATEGORY_DATE, dateKind, n, text};
}
const Shown EmptyCell{E, 0, 0, 0, ""};

// The typing goes cell by cell and not by column: in the id column "00123" stays text for its
// leading zeros, while "123" below it is a number.
TEST_F(TypedLoad, IdentifiersKeepTheirDigits) {
  ASSERT_TRUE(Load("id,card,amount,code\n"
                   "00123,4111111111111111,12.5,+5\n"
                   "123,9007199254740993,-0.25,1.234.567\n",
                   Settings()))
      << error;
  EXPECT_EQ(At(sheet, 1, 1), TextCell("00123"));
  EXPECT_EQ(At(sheet, 2, 1), TextCell("4111111111111111"));
  EXPECT_EQ(At(sheet, 3, 1), NumberCell(12.5, "12.5"));
  EXPECT_EQ(At(sheet, 4, 1), TextCell("+5"));
  EXPECT_EQ(At(sheet, 1, 2), NumberCell(123, "123"));
  EXPECT_EQ(At(sheet, 2, 2), TextCell("9007199254740993"));
  EXPECT_EQ(At(sheet, 3, 2), NumberCell(-0.25, "-0.25"));
  EXPECT_EQ(At(sheet, 4, 2), TextCell("1.234.567"));
}

// The cells hold the value but show the text of the file: "1.000" is one thousand and still shows
// its point, and "12,50" keeps its last zero.
TEST_F(TypedLoad, AGermanFileWithItsDecimalCommaAndDateStyle) {
  WkLoadSettings s = Settings();
  // The comma is the decimal mark in this file, so it cannot separate the fields as well.
  s.delimiter = ';';
  s.decimalMark = WK_DECIMAL_COMMA;
  s.dateFormat = "%d.%m.%Y";
  s.emptyTexts = "k.A.";
  ASSERT_TRUE(Load("Betrag;Datum;Menge\n"
                   "1.234,5;31.01.2024;1.000\n"
                   "-0,5;1.2.2024;k.A.\n"
                   "1234.5;30.02.2024;12,50\n",
                   s))
      << error;
  EXPECT_EQ(At(sheet, 1, 1), NumberCell(1234.5, "1.234,5"));
  EXPECT_EQ(At(sheet, 2, 1), DateCell(Day, Jan31st2024, "31.01.2024"));
  EXPECT_EQ(At(sheet, 3, 1), NumberCell(1000, "1.000"));
  EXPECT_EQ(At(sheet, 1, 2), NumberCell(-0.5, "-0,5"));
  EXPECT_EQ(At(sheet, 2, 2), DateCell(Day, Jan31st2024 + 1, "1.2.2024"));
  EXPECT_EQ(At(sheet, 3, 2), EmptyCell);
  // With a decimal comma a point may only group digits in threes, and one digit follows it here.
  EXPECT_EQ(At(sheet, 1, 3), TextCell("1234.5"));
  // It has the form of the date style, but February has no 30th.
  EXPECT_EQ(At(sheet, 2, 3), TextCell("30.02.2024"));
  EXPECT_EQ(At(sheet, 3, 3), NumberCell(12.5, "12,50"));
}

TEST_F(TypedLoad, USDatesAndTwelveHourTimes) {
  WkLoadSettings s = Settings();
  s.dateFormat = "%m/%d/%Y %I:%M %p";
  ASSERT_TRUE(Load("when,other\n01/31/2024 12:15 AM,01/31/2024\n2/1/2024 1:30 PM,2024-02-01\n", s))
      << error;
  // 12 AM is hour 0, so 12:15 AM is a quarter of an hour after midnight; 1:30 PM below is hour
  // 13.5.
  EXPECT_EQ(At(sheet, 1, 1), DateCell(DayClock, Jan31st2024 + 0.25 * Hour, "01/31/2024 12:15 AM"));
  EXPECT_EQ(At(sheet, 1, 2), DateCell(DayClock, Jan31st2024 + 1 + 13.5 * Hour, "2/1/2024 1:30 PM"));
  EXPECT_EQ(At(sheet, 2, 1), TextCell("01/31/2024"));  // a date alone is not this style
  // An ISO date is still recognised beside a date style of the load's own.
  EXPECT_EQ(At(sheet, 2, 2), DateCell(Day, Jan31st2024 + 1, "2024-02-01"));
}

// The same text is loaded twice, and only zonesToUtc changes between the two loads.
TEST_F(TypedLoad, ZonedDateTimesStayTextUnlessTurnedToUtc) {
  const std::string text =
      "when\n2024-01-31T10:00+01:00\n2024-02-01T00:30:15.250+02\n2024-01-31T10:00Z\n"
      "2024-01-31T10:00\n";
  WkLoadSettings s = Settings();
  ASSERT_TRUE(Load(text, s)) << error;
  EXPECT_EQ(At(sheet, 1, 1), TextCell("2024-01-31T10:00+01:00"));
  EXPECT_EQ(At(sheet, 1, 3), TextCell("2024-01-31T10:00Z"));
  EXPECT_EQ(At(sheet, 1, 4), DateCell(DayClock, Jan31st2024 + 10 * Hour, "2024-01-31T10:00"));
  s.zonesToUtc = 1;
  ASSERT_TRUE(Load(text, s)) << error;
  // A date-time that was moved to UTC can no longer show its field, so its text is made from the
  // value, with a blank for the T and with seconds.
  EXPECT_EQ(At(sheet, 1, 1), DateCell(DayClock, Jan31st2024 + 9 * Hour, "2024-01-31 09:00:00"));
  // 00:30:15.250 at two hours ahead of UTC is 22:30:15.250 on the day before, which is 31 January.
  EXPECT_EQ(At(sheet, 1, 2), DateCell(DayClock, Jan31st2024 + (22.5 * 3600 + 15.25) / 86400,
                                      "2024-01-31 22:30:15.250"));
  EXPECT_EQ(At(sheet, 1, 3), DateCell(DayClock, Jan31st2024 + 10 * Hour, "2024-01-31 10:00:00"));
  // Without a zone nothing is converted, so the cell keeps its written text with the T and without
  // seconds.
  EXPECT_EQ(At(sheet, 1, 4), DateCell(DayClock, Jan31st2024 + 10 * Hour, "2024-01-31T10:00"));
}

// Turning the typing off leaves three ways to be empty: an empty field, "NA" and "N/A". The match
// is exact, so "na" stays text.
TEST_F(TypedLoad, NoTypingAndEmptyTexts) {
  WkLoadSettings s = Settings();
  s.noTyping = 1;
  s.emptyTexts = "NA,N/A";
  ASSERT_TRUE(Load("a,b,c,d\n12,2024-01-31,NA,na\nN/A,,x,\n", s)) << error;
  EXPECT_EQ(At(sheet, 1, 1), TextCell("12"));
  EXPECT_EQ(At(sheet, 2, 1), TextCell("2024-01-31"));
  EXPECT_EQ(At(sheet, 3, 1), EmptyCell);
  EXPECT_EQ(At(sheet, 4, 1), TextCell("na"));
  EXPECT_EQ(At(sheet, 1, 2), EmptyCell);
  EXPECT_EQ(At(sheet, 2, 2), EmptyCell);
}

TEST_F(TypedLoad, TextColumnsByTitleAndByLetter) {
  WkLoadSettings s = Settings();
  // Zip and B are titles, of the second and the fourth column. No title is e, so it is read as a
  // letter and means the fifth.
  s.textColumns = "Zip,B,e";
  s.emptyTexts = "NA";
  ASSERT_TRUE(Load("id,Zip,n,B,x\n1,12345,2,3,4\n5,NA,6,7,2024-01-31\n", s)) << error;
  EXPECT_EQ(At(sheet, 1, 1), NumberCell(1, "1"));
  EXPECT_EQ(At(sheet, 2, 1), TextCell("12345"));
  EXPECT_EQ(At(sheet, 2, 2), EmptyCell);  // an empty text is empty in a text column too
  EXPECT_EQ(At(sheet, 3, 1), NumberCell(2, "2"));
  EXPECT_EQ(At(sheet, 4, 1), TextCell("3"));  // the title B, not the column
  EXPECT_EQ(At(sheet, 5, 1), TextCell("4"));
  EXPECT_EQ(At(sheet, 5, 2), TextCell("2024-01-31"));

  // Without a header row there are no titles to match, so B is now the second column.
  s.noHeader = 1;
  s.textColumns = "B";
  ASSERT_TRUE(Load("1,2,3\n4,5,6\n", s)) << error;
  EXPECT_EQ(At(sheet, 1, 1), NumberCell(1, "1"));
  EXPECT_EQ(At(sheet, 2, 1), TextCell("2"));
  EXPECT_EQ(At(sheet, 2, 2), TextCell("5"));
}

// A wrong rule is an error of the whole load and not a reason to load without it: the message
// names the option and no worksheet is made.
TEST_F(TypedLoad, RulesThatCannotBeMetFailTheLoad) {
  WkLoadSettings s = Settings();
  // id exists, yet one name that cannot be found is enough to fail the load.
  s.textColumns = "id,Zipcode";
  EXPECT_FALSE(Load("id,Zip\n1,2\n", s));
  EXPECT_NE(error.find("--text: no column 'Zipcode'"), std::string::npos) << error;
  EXPECT_EQ(sheet, 0u);
  // Fresh settings, as the unknown column from above would fail this load as well.
  s = Settings();
  s.dateFormat = "%d/%q";
  EXPECT_FALSE(Load("id,Zip\n1,2\n", s));
  EXPECT_NE(error.find("--date-format: the date format '%d/%q' has %q"), std::string::npos)
      << error;
  EXPECT_EQ(sheet, 0u);
}

// The titles are in the first piece, which another thread fills while the later pieces are
// filled: every piece must keep the same columns as text.
TEST_F(TypedLoad, TextColumnsHoldInEveryPieceOnEveryThread) {
  std::string text = "\xEF\xBB\xBF" "n,code\n";
  for (int row = 0; row < 3000; ++row)
    text += std::to_string(row) + ",0" + std::to_string(row) + "\n";
  WkLoadSettings s = Settings();
  s.textColumns = "code,A";
  // Must be set before the load, which reads the shared tuning; TearDown puts the default values
  // back.
  wk::TheLoadTuning() = wk::LoadTuning{512, 6, 1};
  ASSERT_TRUE(Load(text, s)) << error;
  ASSERT_EQ(WkSheetRows(sheet), 3000);
  // Column 1 is the telling one: without its rule a plain 17 would become a number, while 017 in
  // column 2 stays text for its leading zero anyway. Every row is read, since a piece that missed
  // the rule would show it only in its own rows.
  for (int32_t row = 1; row <= 3000; ++row) {
    const std::string n = std::to_string(row - 1);
    ASSERT_EQ(At(sheet, 1, row), TextCell(n.c_str())) << row;
    ASSERT_EQ(At(sheet, 2, row), TextCell(("0" + n).c_str())) << row;
  }
}

// An empty text matches the field as it was written unquoted: R writes a missing value as NA
// and the text "NA" (Namibia's code) in quotes.
TEST_F(TypedLoad, EmptyTextsMatchUnquotedFieldsOnly) {
  WkLoadSettings s = Settings();
  s.emptyTexts = "NA";
  // The second column shows that quotes count in the same way in a column kept as text.
  s.textColumns = "kept";
  ASSERT_TRUE(Load("country,kept\nNA,NA\n\"NA\",\"NA\"\n", s)) << error;
  EXPECT_EQ(At(sheet, 1, 1), EmptyCell);
  EXPECT_EQ(At(sheet, 2, 1), EmptyCell);
  EXPECT_EQ(At(sheet, 1, 2), TextCell("NA"));
  EXPECT_EQ(At(sheet, 2, 2), TextCell("NA"));
}

// What a load changed or met is kept as notes on its worksheet, the same whether the input is
// read in one pass or in parts and pieces on several threads.
TEST_F(TypedLoad, TheInputsShapeIsNoted) {
  // Column 0 stands for the input as a whole; the note on cut texts carries the number of the
  // column they are in.
  struct Note {
    int32_t column;
    std::string text;
    bool operator==(const Note&) const = default;
  };
  struct Case {
    const char* why;
    std::string text;
    std::vector<Note> notes;
  };
  // Longer than the 32767 bytes a cell holds, so both texts made from it are cut, one unquoted and
  // one quoted.
  const std::string longText(40000, 'x');
  // The empty line in the first case is no ragged row and gives no note. A last row without its
  // line end is noted as cut short, not as one with fewer fields. In the stray quotes only "x"y
  // and the "z" followed by a blank count; the doubled quotes around q are proper quoting.
  const Case cases[] = {
      {"whole rows", "a,b\n1,2\n\n3,4\n", {}},
      {"cut short", "a,b,c\n1,2,3\n4,5",
       {{0, "the input ends inside a row at line 3: it may be cut short"}}},
      {"ragged", "a,b,c\n1,2\n1,2,3,4\n5,6\n",
       {{0, "2 rows have fewer fields than the titles, first at line 2"},
        {0, "1 row has more fields than the titles, at line 3"}}},
      {"stray quotes", "a,b\n\"x\"y,1\n\"\"\"q\"\"\",2\n\"z\" ,3\n",
       {{0, "2 fields go on after their closing quote and are kept as written, quotes "
            "included, first at line 2"}}},
      {"a cut text by column", "a,b\n1," + longText + "\n2,\"" + longText + "\"\n",
       {{2, "2 texts cut to 32767 bytes, the longest a worksheet cell holds"}}},
  };
  for (const Case& c : cases) {
    // Each case is loaded with the default tuning and then with a small one, and the notes must
    // come out the same, line numbers and counts included.
    for (const wk::LoadTuning tuning : {wk::LoadTuning{}, wk::LoadTuning{8, 4, 2}}) {
      wk::TheLoadTuning() = tuning;
      ASSERT_TRUE(Load(c.text, Settings())) << c.why << ": " << error;
      std::vector<Note> notes;
      char text[512];
      // Called without places to write to, it still returns the number of notes.
      const int32_t count = WkGetLoadNote(sheet, 0, nullptr, nullptr, nullptr, 0);
      for (int32_t i = 0; i < count; ++i) {
        // Starts at -1, which no note has, so a column that was never filled in cannot pass for 0,
        // the whole input.
        int32_t column = -1, changes = 0;
        WkGetLoadNote(sheet, i, &column, &changes, text, sizeof text);
        EXPECT_EQ(changes, 1) << c.why << ": " << text;
        notes.push_back({column, text});
      }
      EXPECT_EQ(notes.size(), c.notes.size()) << c.why;
      // The size check above does not end the test, so the loop stops at the shorter list and does
      // not read past its end.
      for (std::size_t i = 0; i < std::min(notes.size(), c.notes.size()); ++i) {
        EXPECT_EQ(notes[i].column, c.notes[i].column) << c.why;
        EXPECT_EQ(notes[i].text, c.notes[i].text) << c.why;
      }
    }
  }
  // The stray field is kept as it was written.
  wk::TheLoadTuning() = wk::LoadTuning{};
  // The comma in "Hello," lies between quotes and so does not end the field, even though text
  // follows the closing quote.
  ASSERT_TRUE(Load("a\n\"x\"y\n\"Hello,\" she said\n", Settings())) << error;
  EXPECT_EQ(At(sheet, 1, 1), TextCell("\"x\"y"));
  EXPECT_EQ(At(sheet, 1, 2), TextCell("\"Hello,\" she said"));
}

// UTF-16 without a byte order mark is refused with the encoding that reads it.
TEST_F(TypedLoad, Utf16WithoutAMarkIsNamed) {
  // The length is given because the zero bytes would otherwise end the string at its first letter.
  // The literal is split before the 2, which would otherwise join the \0 as an octal escape.
  const std::string le("a\0,\0b\0\n\0" "1\0,\0" "2\0\n\0", 16);
  EXPECT_FALSE(Load(le, Settings()));
  EXPECT_NE(error.find("--encoding utf-16le"), std::string::npos) << error;
  // A zero byte in front and the last one dropped move each zero before its character, which is
  // the same text in big-endian order.
  const std::string be = std::string(1, '\0') + le.substr(0, le.size() - 1);
  EXPECT_FALSE(Load(be, Settings()));
  EXPECT_NE(error.find("--encoding utf-16be"), std::string::npos) << error;
  // One stray zero byte does not make a file UTF-16. Only the message is checked, not whether the
  // load succeeds.
  EXPECT_FALSE(Load(std::string("a,b\n1,\0\n", 8), Settings()));
  EXPECT_EQ(error.find("UTF-16"), std::string::npos) << error;
}

}  // namespace
