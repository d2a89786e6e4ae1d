// Number format codes as the workbook loaders parse them, and the texts a cell shows under
// them: the parts that make a date, a time or an elapsed time, the decimals of a second, one
// part alone, and what a spreadsheet shows for a value under each.
#include <gtest/gtest.h>

#include <string>

#include "outside/cell_record.h"
#include "wkgrid/display_text.h"
#include "wkgrid/spreadsheet/number_format.h"

namespace {

using wk::NumberFormat;

// A dateKind of 0 stands beside these three in the tables below for a code or a cell that is
// neither a date nor a time.
constexpr uint8_t D = DATE_KIND_DATE, T = DATE_KIND_TIME, DT = DATE_KIND_DATE_TIME;

// Each code is parsed once and all seven fields are compared, so a row states the whole result and
// a zero means that nothing was found there.
TEST(NumberFormats, CodesTellWhatTheirCellsAre) {
  struct Case {
    const char* code;
    // decimals counts those of a second only: "0.00" gives 0, "ss.00" gives 2, and five written
    // zeros are held to 3.
    uint8_t dateKind, decimals;
    // Set only when a single date or time part makes up the code. Quoted words beside it do not
    // count, so "Year " before yyyy still gives 'y', while "hh:mm" gives 0.
    char part;
    // The number of letters in the run, which tells names from numbers: for 'm', 4 shows February,
    // 3 shows Feb and 1 shows 2.
    uint8_t partWidth;
    // The letter inside the brackets, the unit that may run past its clock limit. A colour in
    // brackets is passed over: "[Red][h]:mm" gives 'h'.
    char elapsed;
    uint8_t elapsedWidth;
    // The smallest unit shown, where the text stops: 's' for "[h]:mm:ss", and the bracketed unit
    // itself for "[h]".
    char elapsedLast;
  } cases[] = {
      {"General", 0, 0, 0, 0, 0, 0, 0},
      {"0.00", 0, 0, 0, 0, 0, 0, 0},
      {"#,##0 \"days\"", 0, 0, 0, 0, 0, 0, 0},        // a quoted word full of date letters
      {"[Red]#,##0;[Blue]-#,##0", 0, 0, 0, 0, 0, 0, 0},
      {"0.00E+00", 0, 0, 0, 0, 0, 0, 0},
      {"yyyy-mm-dd", D, 0, 0, 0, 0, 0, 0},
      {"yyyy\\-mm\\-dd", D, 0, 0, 0, 0, 0, 0},       // escaped separators
      {"[$-409]mmmm d, yyyy;@", D, 0, 0, 0, 0, 0, 0},
      {"m/d/yy h:mm", DT, 0, 0, 0, 0, 0, 0},
      {"yyyy-mm-dd hh:mm:ss.000", DT, 3, 0, 0, 0, 0, 0},
      {"hh:mm:ss.000", T, 3, 0, 0, 0, 0, 0},
      {"mm:ss.0", T, 1, 0, 0, 0, 0, 0},               // m before s is minutes
      {"hh:mm:ss.00000", T, 3, 0, 0, 0, 0, 0},        // a clock goes to the millisecond
      {"h:mm AM/PM", T, 0, 0, 0, 0, 0, 0},
      {"hh:mm", T, 0, 0, 0, 0, 0, 0},
      {"0.0 \"s\";hh:mm", 0, 0, 0, 0, 0, 0, 0},       // only the first section counts
      {"yyyy", D, 0, 'y', 4, 0, 0, 0},
      {"yy", D, 0, 'y', 2, 0, 0, 0},
      {"mmmm", D, 0, 'm', 4, 0, 0, 0},                // m alone is the month
      {"mmm", D, 0, 'm', 3, 0, 0, 0},
      {"dddd", D, 0, 'd', 4, 0, 0, 0},
      {"d", D, 0, 'd', 1, 0, 0, 0},
      {"\"Year \"yyyy", D, 0, 'y', 4, 0, 0, 0},
      {"hh", T, 0, 'h', 2, 0, 0, 0},
      {"ss", T, 0, 's', 2, 0, 0, 0},
      {"ss.00", T, 2, 's', 2, 0, 0, 0},
      {"h AM/PM", T, 0, 0, 0, 0, 0, 0},               // a 12-hour clock is no one part
      {"[h]:mm:ss", T, 0, 0, 0, 'h', 1, 's'},
      {"[hh]:mm", T, 0, 0, 0, 'h', 2, 'm'},
      {"[h]", T, 0, 0, 0, 'h', 1, 'h'},
      {"[mm]:ss.000", T, 3, 0, 0, 'm', 2, 's'},
      {"[s]", T, 0, 0, 0, 's', 1, 's'},
      {"[Red][h]:mm", T, 0, 0, 0, 'h', 1, 'm'},
      {"[hh] mm ss", T, 0, 0, 0, 'h', 2, 's'},        // as the ods loader writes a duration
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const NumberFormat f = wk::NumberFormatOfCode(c.code);
    EXPECT_EQ(f.dateKind, c.dateKind);
    EXPECT_EQ(f.decimals, c.decimals);
    EXPECT_EQ(f.part, c.part);
    EXPECT_EQ(f.partWidth, c.partWidth);
    EXPECT_EQ(f.elapsed, c.elapsed);
    EXPECT_EQ(f.elapsedWidth, c.elapsedWidth);
    EXPECT_EQ(f.elapsedLast, c.elapsedLast);
  }
}

// An id must parse to a format equal to that of its code. Ids 23, 44 and -1 are expected to act as
// General.
TEST(NumberFormats, BuiltInIdsAreTheirCodes) {
  const struct {
    int32_t id;
    const char* code;
  } cases[] = {{0, "General"}, {2, "0.00"},      {13, "# ?/?"},      {14, "mm-dd-yy"},
               {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {21, "h:mm:ss"},  {22, "m/d/yy h:mm"},
               {23, "General"}, {44, "General"},  {45, "mm:ss"},     {46, "[h]:mm:ss"},
               {47, "mmss.0"}, {48, "##0.0E+0"},  {-1, "General"}};
  for (const auto& c : cases)
    EXPECT_TRUE(wk::NumberFormatOfBuiltIn(c.id) == wk::NumberFormatOfCode(c.code)) << c.id;
}

// dateKind is passed apart from the code because the two can differ: the elapsed rows of a day or
// more pass 0 with a time code. The string is built from the returned length, so the buffer needs
// no closing zero.
std::string Shown(const char* code, double number, uint8_t dateKind) {
  char text[wk::GeneratedDisplayBytes];
  return std::string(text, wk::WriteFormattedNumber(text, number, dateKind,
                                                    wk::NumberFormatOfCode(code)));
}

// DayNumbers: 2460370 is Thursday 29 February 2024; times are fractions of a day.
constexpr double Leap2024 = 2460370;
// Whole day numbers begin at midnight, so Leap2024 + Noon is still 29 February.
constexpr double Noon = 0.5;
// The 1.25 seconds make cutting and rounding differ: one decimal gives 58.7 when cut and 58.8 when
// rounded, whole seconds 58 and 59.
constexpr double BeforeMidnight = (86400 - 1.25) / 86400;  // 23:59:58.750

// The value is first rounded to the nearest millisecond, then cut to what the format shows. 0.2 s
// before midnight is 23:59:59.800 and shows 23:59:59 on the same day; 0.4 ms before it rounds to
// midnight and so shows the next day.
TEST(NumberFormats, CellsShowAsTheirFormatShowsThem) {
  struct Case {
    const char* what;
    const char* code;
    // A day number, a fraction of a day, or a count of days for elapsed times: 1.5 days are 36
    // hours, 2160 minutes or 129600 seconds.
    double number;
    uint8_t dateKind;
    // A full date shows as year-month-day whatever order its code has, so "m/d/yy" gives
    // 2024-02-29. Years before the era are negative: day 1000 falls in 4711 BC.
    const char* shown;
  } cases[] = {
      {"sub-seconds kept", "hh:mm:ss.000", BeforeMidnight, T, "23:59:58.750"},
      {"sub-seconds to the format's decimals", "hh:mm:ss.00", BeforeMidnight, T, "23:59:58.75"},
      {"sub-seconds are cut", "hh:mm:ss.0", BeforeMidnight, T, "23:59:58.7"},
      {"so are whole seconds", "hh:mm:ss", BeforeMidnight, T, "23:59:58"},
      {"never into the next day", "yyyy-mm-dd hh:mm:ss", Leap2024 + 1 - 0.2 / 86400, DT,
       "2024-02-29 23:59:59"},
      {"from the nearest millisecond", "hh:mm:ss", 0.5 - 0.0004 / 86400, T, "12:00:00"},
      {"the millisecond carries into the day", "yyyy-mm-dd hh:mm:ss",
       Leap2024 + 1 - 0.0004 / 86400, DT, "2024-03-01 00:00:00"},
      {"zeros shown where the format has decimals", "hh:mm:ss.000", Noon, T, "12:00:00.000"},
      {"a date with a time shows its date", "yyyy-mm-dd", Leap2024 + Noon, D, "2024-02-29"},
      {"date and time", "m/d/yy h:mm:ss.00", Leap2024 + BeforeMidnight, DT,
       "2024-02-29 23:59:58.75"},
      {"yyyy", "yyyy", Leap2024, D, "2024"},
      {"yy", "yy", Leap2024, D, "24"},
      {"mmmm", "mmmm", Leap2024, D, "February"},
      {"mmm", "mmm", Leap2024, D, "Feb"},
      {"mmmmm", "mmmmm", Leap2024, D, "F"},
      {"mm", "mm", Leap2024, D, "02"},
      {"m", "m", Leap2024, D, "2"},
      {"dddd", "dddd", Leap2024, D, "Thursday"},
      {"ddd", "ddd", Leap2024 + 3, D, "Sun"},
      {"dd", "dd", Leap2024 + 2, D, "02"},
      {"d", "d", Leap2024, D, "29"},
      {"hh", "hh", BeforeMidnight, T, "23"},
      {"h", "h", 0.25, T, "6"},
      {"ss", "ss", BeforeMidnight, T, "58"},
      {"ss.000", "ss.000", BeforeMidnight, T, "58.750"},
      {"elapsed hours keep the days", "[h]:mm:ss", 1.5, 0, "36:00:00"},
      {"elapsed below a day", "[h]:mm:ss", 0.25, T, "6:00:00"},
      {"elapsed hours padded", "[hh]:mm", 0.25, T, "06:00"},
      {"elapsed hours alone", "[h]", 100.75, 0, "2418"},
      {"elapsed minutes", "[m]:ss", 1.5, 0, "2160:00"},
      {"elapsed seconds", "[s]", 1.5, 0, "129600"},
      {"elapsed with decimals", "[h]:mm:ss.000", 1 + BeforeMidnight, 0, "47:59:58.750"},
      {"minutes are cut too", "[h]:mm", 1 + BeforeMidnight, 0, "47:59"},
      {"a negative elapsed time", "[h]:mm:ss", -1.5, 0, "-36:00:00"},
      {"past any clock: the number", "[h]:mm:ss", 1e300, 0, "1e+300"},
      {"a year before the era", "yyyy", 1000, D, "-4711"},
  };
  // EXPECT_EQ lets the loop go on, so one run reports each row that fails, named by its what.
  for (const Case& c : cases) EXPECT_EQ(Shown(c.code, c.number, c.dateKind), c.shown) << c.what;
}

}  // namespace
