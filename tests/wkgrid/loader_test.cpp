// The delimited text loader: how fields are typed, quoting, the byte order mark, line ends,
// ragged rows, titles, and the errors a bad file gives.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/comma_locale.h"
#include "tests/support/host_text.h"
#include "wkgrid/wkgrid.h"

namespace {

// These tests hand texts to WkLoadBuffer, or files to WkLoadFile, and compare the worksheet that
// comes back with what the text says. Most of them go the same way: LoadText fills a Loaded, an
// ASSERT on its sheet handle stops the test if nothing was loaded, and At and Title then read
// single cells and titles back. Columns and rows count from 1, and with a header the first record
// gives the titles, so row 1 is the second record. A Loaded destroys its sheet when it goes out of
// scope, while the file tests at the end call WkDestroySheet themselves.
struct Loaded {
  GsSheet sheet = 0;
  std::string error;
  // Has to be spelled out, because declaring the copy constructor, even as deleted, takes the
  // implicit default one away.
  Loaded() = default;
  // A copy would hold the same handle, and the sheet would be destroyed twice.
  Loaded(const Loaded&) = delete;
  ~Loaded() { WkDestroySheet(sheet); }
};

// The result of the load is not checked here: a failure shows as a sheet of 0 with the message in
// out.error, and the caller asserts on that. Give it a fresh Loaded each time, since a second load
// overwrites the handle without destroying the first sheet.
void LoadText(Loaded& out, const std::string& text, int header = 1, int delimiter = ',') {
  WkLoadOptions options{header, delimiter};
  char error[256] = "";
  WkLoadBuffer(text.data(), text.size(), &options, &out.sheet, error, sizeof error);
  out.error = error;
}

struct Cell {
  uint8_t kind = 0, category = 0, dateKind = 0;
  double number = 0;
  std::string shown;
};

// The read is checked with EXPECT, as ASSERT cannot be used in a function that returns a value. It
// therefore suits only cells whose read succeeds; a cell set to a read failure has to be checked
// with ReadCell itself.
Cell At(GsSheet sheet, int32_t column, int32_t row) {
  Cell c;
  CellRecord r;
  EXPECT_EQ(ReadCell(sheet, &r, column, row, 1, 0), 0) << column << "," << row;
  c.kind = r.bytes[CELL_KIND_BYTE];
  c.category = r.bytes[CELL_FORMAT_CATEGORY_BYTE];
  c.dateKind = r.bytes[CELL_DATE_KIND_BYTE];
  GetCellNumber(&r, &c.number);
  c.shown = FormatCellText(1, &r, nullptr, 15, 2);
  return c;
}

std::string Title(GsSheet sheet, int32_t column) {
  // GetColumnTitle is told no buffer size, so the buffer must have room for the longest title and
  // its terminator.
  std::vector<char> buffer(WK_MAX_TEXT_BYTES + 1);
  GetColumnTitle(sheet, column, buffer.data());
  return buffer.data();
}

// DayNumbers: 2451545 is 1 January 2000, 2415019 is 30 December 1899.
constexpr double Jan2000 = 2451545.0;

// In these tests kind 22 is a number, 1 is text and 255 an empty cell. Dates and times are numbers
// too, of category 2, with dateKind 1 for a date, 2 for a time and 3 for both. The number is
// compared only where kind is 22, so text cases just carry 0.
struct TypingCase {
  const char* field;
  uint8_t kind, category, dateKind;
  double number;
};

const TypingCase typing[] = {
    {"12", 22, 0, 0, 12},
    {"-3.25", 22, 0, 0, -3.25},
    {"+4", 1, 0, 0, 0},  // a sign the number would not give back
    {"1e3", 22, 0, 0, 1000},
    {"2.5E-2", 22, 0, 0, 0.025},
    {"-1e+2", 22, 0, 0, -100},
    {"1-2", 1, 0, 0, 0},
    {"1e5-3", 1, 0, 0, 0},
    {"1e-+3", 1, 0, 0, 0},
    {".5", 22, 0, 0, 0.5},
    {"007", 1, 0, 0, 0},  // leading zeros the number would not give back
    {"1,5", 1, 0, 0, 0},  // no decimal comma, whatever the locale
    {" 12", 1, 0, 0, 0},
    {"12 ", 1, 0, 0, 0},
    {"1e999", 1, 0, 0, 0},
    {"inf", 1, 0, 0, 0},
    {"nan", 1, 0, 0, 0},
    {"0x10", 1, 0, 0, 0},
    {"+-1", 1, 0, 0, 0},
    {"-", 1, 0, 0, 0},
    {"2000-01-01", 22, 2, 1, Jan2000},
    {"1899-12-30", 22, 2, 1, 2415019},
    {"2024-02-29", 22, 2, 1, Jan2000 + 8825},
    {"2023-02-29", 1, 0, 0, 0},
    {"2023-04-31", 1, 0, 0, 0},
    {"2023-13-01", 1, 0, 0, 0},
    {"0000-01-01", 1, 0, 0, 0},
    {"1700-02-29", 22, 2, 1, 2342042},  // a leap day of the Julian calendar
    {"1900-02-29", 1, 0, 0, 0},         // no leap day in the Gregorian 1900
    {"1752-09-02", 22, 2, 1, 2361221},  // the last Julian day
    {"1752-09-14", 22, 2, 1, 2361222},  // the first Gregorian day
    {"1752-09-05", 1, 0, 0, 0},         // never was
    {"2000-1-01", 1, 0, 0, 0},
    {"2000-01-01 12:00", 22, 2, 3, Jan2000 + 0.5},
    {"2000-01-01 06:00:30.5", 22, 2, 3, Jan2000 + (6 * 3600 + 30.5) / 86400},
    {"2000-01-01T12:00", 22, 2, 3, Jan2000 + 0.5},
    {"2000-01-01  12:00", 1, 0, 0, 0},
    {"2000-02-30 12:00", 1, 0, 0, 0},
    {"12:00", 22, 2, 2, 0.5},
    {"9:30", 22, 2, 2, 9.5 / 24},
    {"23:59:59.999", 22, 2, 2, 86399.999 / 86400},
    {"00:00:00.1", 22, 2, 2, 0.1 / 86400},
    {"24:00", 1, 0, 0, 0},
    {"12:60", 1, 0, 0, 0},
    {"12:00:60", 1, 0, 0, 0},
    {"12:00:00.1234", 1, 0, 0, 0},
    {"12:00:00.", 1, 0, 0, 0},
    {"12:0", 1, 0, 0, 0},
    {"Müller", 1, 0, 0, 0},
    {"Shōten", 1, 0, 0, 0},  // ō is not in code page 1252: '?' on a Win32 host
};

TEST(Loader, FieldsAreTypedAsAWorksheetWould) {
  std::string text = "value\n";
  // Quoted so that a case holding the delimiter, such as 1,5, stays one field; quotes do not keep
  // a field from being typed as a number.
  for (const TypingCase& c : typing) text += "\"" + std::string(c.field) + "\"\n";
  text += ",\n";  // an empty field
  Loaded l;
  LoadText(l, text);
  ASSERT_NE(l.sheet, 0u) << l.error;
  // Follows the table in step, so after the loop it is the row of the empty field added last.
  int32_t row = 1;
  for (const TypingCase& c : typing) {
    SCOPED_TRACE(c.field);
    Cell cell = At(l.sheet, 1, row++);
    EXPECT_EQ(cell.kind, c.kind);
    EXPECT_EQ(cell.category, c.category);
    EXPECT_EQ(cell.dateKind, c.dateKind);
    if (c.kind == 22) {
      // Compares within a few units in the last place, as fractions such as 0.1 / 86400 are not
      // exact in binary.
      EXPECT_DOUBLE_EQ(cell.number, c.number);
    }
    EXPECT_EQ(cell.shown, HostText(c.field)) << "the displayed text is the text as written";
  }
  EXPECT_EQ(At(l.sheet, 1, row).kind, 255);
  EXPECT_EQ(At(l.sheet, 1, row).shown, "");
}

TEST(Loader, NumbersIgnoreAHostLocaleWithADecimalComma) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string the pointer refers to.
  std::string saved = old != nullptr ? old : "C";
  if (std::setlocale(LC_ALL, CommaDecimalLocale()) == nullptr)
    GTEST_SKIP() << "no " << CommaDecimalLocale();
  Loaded l;
  LoadText(l, "a,b\n1.5,\"1,5\"\n");
  // Restored before the first ASSERT: a failing ASSERT leaves the test, and the tests after it
  // would run under the comma locale.
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(At(l.sheet, 1, 1).kind, 22);
  EXPECT_EQ(At(l.sheet, 1, 1).number, 1.5);
  EXPECT_EQ(At(l.sheet, 2, 1).kind, 1);
}

TEST(Loader, QuotedFieldsHoldDelimitersQuotesAndLineBreaks) {
  Loaded l;
  LoadText(l,
           "name,note,n\r\n"
           "\"Smith, John\",\"say \"\"hi\"\"\",\"12\"\r\n"
           "\"two\r\nlines\",\"lf\nonly\",\"\"\r\n"
           "plain\"quote,\"after\"x,3\r\n");
  ASSERT_NE(l.sheet, 0u) << l.error;
  // The line breaks inside the quoted fields of the second record end no row.
  ASSERT_EQ(WkSheetRows(l.sheet), 3);
  EXPECT_EQ(At(l.sheet, 1, 1).shown, "Smith, John");
  EXPECT_EQ(At(l.sheet, 2, 1).shown, "say \"hi\"");
  EXPECT_EQ(At(l.sheet, 3, 1).kind, 22) << "quotes do not make a number text";
  EXPECT_EQ(At(l.sheet, 1, 2).shown, "two\r\nlines");
  EXPECT_EQ(At(l.sheet, 2, 2).shown, "lf\nonly");
  EXPECT_EQ(At(l.sheet, 3, 2).kind, 255);
  // Stray quotes are kept as written.
  EXPECT_EQ(At(l.sheet, 1, 3).shown, "plain\"quote");
  EXPECT_EQ(At(l.sheet, 2, 3).shown, "\"after\"x");
}

TEST(Loader, LineEndsByteOrderMarkAndRaggedRows) {
  // The same records with LF, CRLF and CR line ends. Row 2 is the short record, row 3 the blank
  // line and row 4 the long one, whose third field widens the sheet past its two titles and leaves
  // column 3 with an empty title.
  const char* variants[] = {
      "\xEF\xBB\xBFName,Qty\n"
      "a,1\n"
      "b\n"
      "\n"
      "c,2,extra\n",
      "\xEF\xBB\xBFName,Qty\r\n"
      "a,1\r\n"
      "b\r\n"
      "\r\n"
      "c,2,extra",  // no line end after the last record
      "\xEF\xBB\xBFName,Qty\r"
      "a,1\r"
      "b\r"
      "\r"
      "c,2,extra\r",
  };
  for (const char* text : variants) {
    Loaded l;
    LoadText(l, text);
    ASSERT_NE(l.sheet, 0u) << l.error;
    EXPECT_EQ(WkSheetColumns(l.sheet), 3);
    EXPECT_EQ(WkSheetRows(l.sheet), 4) << "a blank line is a row of empty cells";
    EXPECT_EQ(Title(l.sheet, 1), "Name") << "the byte order mark is no part of the title";
    EXPECT_EQ(Title(l.sheet, 3), "");
    EXPECT_EQ(At(l.sheet, 2, 2).kind, 255);
    EXPECT_EQ(At(l.sheet, 1, 3).kind, 255);
    EXPECT_EQ(At(l.sheet, 3, 4).shown, "extra");
    EXPECT_EQ(At(l.sheet, 3, 1).kind, 255);
  }
}

// ReadCell answers from what a loaded column's cells have in common; whatever a host changes
// afterwards is read as it now is. Rows past 65,536 lie in more than one band of the shapes.
TEST(Loader, ReadsFollowCellsChangedAfterTheLoad) {
  constexpr int32_t Rows = 70000;
  std::string text = "n,d,m\n";
  // Columns 1 and 2 hold cells of one kind throughout, while the x in the last row makes column 3
  // a mix of numbers and text.
  for (int32_t r = 1; r <= Rows; ++r)
    text += std::to_string(r) + ",2000-01-01," + (r == Rows ? "x" : "1") + "\n";
  struct Change {
    const char* name;
    int (*apply)(GsSheet sheet, int32_t column, int32_t row);
    int read;  // ReadCell's result
    uint8_t kind, category, dateKind;
    const char* shown;
  };
  const Change changes[] = {
      {"text", [](GsSheet s, int32_t c, int32_t r) { return WkSetText(s, c, r, 1, "t"); }, 0, 1,
       0, 0, "t"},
      {"empty", [](GsSheet s, int32_t c, int32_t r) { return WkSetEmpty(s, c, r); }, 0, 255, 0,
       0, ""},
      {"time", [](GsSheet s, int32_t c, int32_t r) { return WkSetNumber(s, c, r, 0.5, 2, 2,
                                                                         nullptr); }, 0, 22, 2, 2,
       "12:00:00"},
      {"read failure", [](GsSheet s, int32_t c, int32_t r) { return WkSetReadFailure(s, c, r); },
       1, 0, 0, 0, nullptr},
  };
  for (const Change& change : changes) {
    for (int32_t column : {1, 2}) {
      // The first row, one further inside the first 65,536, and the last, which lies beyond them.
      for (int32_t row : {1, 40000, Rows}) {
        SCOPED_TRACE(std::string(change.name) + " at " + std::to_string(column) + "," +
                     std::to_string(row));
        // Loaded anew for each combination, so that every change is the first one made to its
        // sheet.
        Loaded l;
        LoadText(l, text);
        ASSERT_NE(l.sheet, 0u) << l.error;
        EXPECT_EQ(At(l.sheet, column, row).kind, 22);
        EXPECT_EQ(At(l.sheet, 3, Rows).kind, 1) << "a column whose cells differ";
        ASSERT_EQ(change.apply(l.sheet, column, row), 1);
        CellRecord r;
        ASSERT_EQ(ReadCell(l.sheet, &r, column, row, 1, 0), change.read);
        // At expects a successful read, so a cell that now fails to read ends its checks here.
        if (change.read != 0) continue;
        const Cell c = At(l.sheet, column, row);
        EXPECT_EQ(c.kind, change.kind);
        EXPECT_EQ(c.category, change.category);
        EXPECT_EQ(c.dateKind, change.dateKind);
        EXPECT_EQ(c.shown, change.shown);
        EXPECT_EQ(At(l.sheet, column, row == 1 ? 2 : 1).kind, 22) << "the others as they were";
      }
    }
  }
  Loaded l;
  LoadText(l, text);
  ASSERT_NE(l.sheet, 0u) << l.error;
  CellRecord r;
  for (int32_t row : {0, Rows + 1}) EXPECT_NE(ReadCell(l.sheet, &r, 1, row, 1, 0), 0) << row;
  EXPECT_NE(ReadCell(l.sheet, nullptr, 1, 1, 1, 0), 0);
  const Cell date = At(l.sheet, 2, Rows);
  EXPECT_EQ(date.kind, 22);
  EXPECT_EQ(date.category, 2);
  EXPECT_EQ(date.dateKind, 1);
  EXPECT_EQ(date.shown, "2000-01-01");
}

TEST(Loader, WithoutHeaderTheTitlesAreColumnLetters) {
  std::string line;
  for (int i = 0; i < 703; ++i) line += (i ? "," : "") + std::to_string(i);
  Loaded l;
  LoadText(l, line + "\n", 0);
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(WkSheetRows(l.sheet), 1);
  // The letters have no zero digit: A to Z take 1 to 26, two letters take the next 26 * 26 = 676
  // up to 702, and 703 is the first with three.
  struct {
    int32_t column;
    const char* title;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"},
               {703, "AAA"}};
  for (const auto& c : cases) EXPECT_EQ(Title(l.sheet, c.column), c.title);
  EXPECT_EQ(At(l.sheet, 1, 1).number, 0.0);
}

TEST(Loader, TabSeparatedKeepsCommas) {
  Loaded l;
  LoadText(l, "a\tb\n1,5\t\"x\ty\"\n", 1, '\t');
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(At(l.sheet, 1, 1).shown, "1,5");
  EXPECT_EQ(At(l.sheet, 2, 1).shown, "x\ty");
}

// Any byte may be the delimiter, one of 0x80 and above too.
TEST(Loader, ADelimiterAboveAsciiSplitsFields) {
  Loaded l;
  // Where char is signed, '\xA7' reaches the options as -89 and not 167, and must still match the
  // byte in the text. The literals are split because a b or c straight after \xA7 would be read as
  // one more hex digit.
  LoadText(l, "a\xA7" "b\xA7" "c\n1\xA7" "xy\xA7\n", 1, '\xA7');
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(WkSheetColumns(l.sheet), 3);
  EXPECT_EQ(At(l.sheet, 1, 1).shown, "1");
  EXPECT_EQ(At(l.sheet, 2, 1).shown, "xy");
  EXPECT_EQ(At(l.sheet, 3, 1).kind, CELL_KIND_EMPTY);
}

// The cut counts bytes of host text: ü is two bytes on a UTF-8 host, one in code page 1252.
TEST(Loader, LongFieldsAreCutAndStayText) {
  constexpr std::size_t kMax = WK_MAX_TEXT_BYTES;
  std::string digits(40000, '1');
  std::string umlauts;
  while (umlauts.size() < 100000) umlauts += "ü";
  const std::string u = HostText("ü");
  // Gives as many whole characters as fit in the bytes: with a two-byte ü, run(5) is two of them,
  // 4 bytes. The cut must not split a character. The title has kMax bytes for its umlauts and the
  // cell, after its a, one less, so on a UTF-8 host one of the two limits falls inside a character
  // whatever kMax is.
  auto run = [&](std::size_t bytes) {
    std::string s;
    for (std::size_t i = 0; i < bytes / u.size(); ++i) s += u;
    return s;
  };
  Loaded l;
  LoadText(l, "t," + umlauts + "\n" + digits + ",a" + umlauts + "\n");
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(At(l.sheet, 1, 1).kind, 1) << "a field too long to keep is text";
  EXPECT_EQ(At(l.sheet, 1, 1).shown, std::string(kMax, '1'));
  EXPECT_EQ(At(l.sheet, 2, 1).shown, "a" + run(kMax - 1));
  EXPECT_EQ(Title(l.sheet, 2), run(kMax));
}

TEST(Loader, InvalidUtf8IsReplacedNotDropped) {
  Loaded l;
  LoadText(l, "t\nM\xFCller\n");  // Latin-1, not UTF-8
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(At(l.sheet, 1, 1).shown, HostText("M\uFFFDller"));
}

TEST(Loader, BadInputGivesAClearError) {
  struct Case {
    const char* name;
    // A std::string, with its length given where the text holds a NUL, since construction from a
    // plain literal would stop at the first one.
    std::string text;
    const char* error;
  } cases[] = {
      {"unclosed quote", "a,b\n1,\"open\n2,3\n", "line 2: a quoted field that begins here is not closed"},
      {"unclosed quote after line breaks", "a\n\"x\n\"\n\"y\nz\n", "line 4: a quoted field"},
      {"NUL byte", std::string("a,b\n1,\0\n", 8), "line 2: a NUL byte"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "NUL byte"},
      {"empty", "", "holds no rows"},
      {"only a byte order mark", "\xEF\xBB\xBF", "holds no rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l;
    LoadText(l, c.text);
    EXPECT_EQ(l.sheet, 0u);
    EXPECT_NE(l.error.find(c.error), std::string::npos) << l.error;
  }
  // A titles line alone is a valid worksheet of no rows; the "holds no rows" error is for a text
  // without even that.
  Loaded titlesOnly;
  LoadText(titlesOnly, "a,b\n");
  ASSERT_NE(titlesOnly.sheet, 0u) << titlesOnly.error;
  EXPECT_EQ(WkSheetRows(titlesOnly.sheet), 0);
  EXPECT_EQ(WkSheetColumns(titlesOnly.sheet), 2);
}

class LoaderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so the tests of this fixture do not share a directory.
    dir = std::filesystem::temp_directory_path() /
          ("wkgrid_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is handed out. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(LoaderFiles, DelimiterComesFromTheExtension) {
  struct Case {
    const char* name;
    int32_t columns;
  } cases[] = {{"a.csv", 2}, {"a.CSV", 2}, {"a.tsv", 1}, {"a.tab", 1}, {"a.txt", 1}};
  // Where the comma is not the delimiter, "x,y" is a single field, so the column count tells which
  // delimiter was chosen.
  for (const Case& c : cases) {
    std::string path = Write(c.name, "x,y\n1,2\n");
    GsSheet sheet = 0;
    char error[256];
    ASSERT_EQ(WkLoadFile(path.c_str(), nullptr, &sheet, error, sizeof error), 1) << error;
    EXPECT_EQ(WkSheetColumns(sheet), c.columns) << c.name;
    WkDestroySheet(sheet);
  }
  // A file bigger than one read block, to cross block boundaries in both passes.
  std::string big = "n,t\n";
  // Record i reads back as the number i and the text q,"i. With titles in the first line it lands
  // in row i + 1, which is why row 12345 shows 12344.
  for (int i = 0; i < 20000; ++i) big += std::to_string(i) + ",\"q,\"\"" + std::to_string(i) + "\"\n";
  GsSheet sheet = 0;
  char error[256];
  std::string path = Write("big.csv", big);
  ASSERT_EQ(WkLoadFile(path.c_str(), nullptr, &sheet, error, sizeof error), 1) << error;
  EXPECT_EQ(WkSheetRows(sheet), 20000);
  EXPECT_EQ(At(sheet, 1, 20000).number, 19999.0);
  EXPECT_EQ(At(sheet, 2, 12345).shown, "q,\"12344");
  WkDestroySheet(sheet);
}

TEST_F(LoaderFiles, ErrorsNameTheFile) {
  // Starts as something other than 0 to show that a failed load sets it to 0.
  GsSheet sheet = 7;
  char error[256];
  std::string missing = (dir / "missing.csv").string();
  EXPECT_EQ(WkLoadFile(missing.c_str(), nullptr, &sheet, error, sizeof error), 0);
  EXPECT_EQ(sheet, 0u);
  EXPECT_NE(std::string(error).find(missing), std::string::npos) << error;
  std::string odd = Write("a.xls", "x\n");
  EXPECT_EQ(WkLoadFile(odd.c_str(), nullptr, &sheet, error, sizeof error), 0);
  EXPECT_NE(std::string(error).find(".csv"), std::string::npos) << error;
  // A delimiter given in the options lets the extension refused just above load.
  WkLoadOptions comma{1, ','};
  EXPECT_EQ(WkLoadFile(odd.c_str(), &comma, &sheet, error, sizeof error), 1) << error;
  WkDestroySheet(sheet);
  // The extension is an accepted one, so the refusal must come from its being a directory.
  std::string directory = (dir / "d.csv").string();
  std::filesystem::create_directories(directory);
  EXPECT_EQ(WkLoadFile(directory.c_str(), nullptr, &sheet, error, sizeof error), 0);
  // A small error buffer gets a cut message, not an overflow.
  char tiny[8];
  EXPECT_EQ(WkLoadFile(missing.c_str(), nullptr, &sheet, tiny, sizeof tiny), 0);
  EXPECT_EQ(std::strlen(tiny), 7u);
}

}  // namespace
