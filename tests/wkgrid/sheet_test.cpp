// The worksheet library built cell by cell: what each kind of cell gives through the six
// functions, formulas, read failures, stale and garbage records, long texts kept whole up to
// WK_MAX_TEXT_BYTES and cut past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "outside/worksheet.h"
#include "platform/host_text.h"
#include "wkgrid/wkgrid.h"

// Declared with C linkage, so the linker looks for the plain C name; the Headers test calls it and
// expects 1.
extern "C" int WkHeadersAgreeInC(void);

namespace {

// What GetCellText and GetColumnTitle may fill: WK_MAX_TEXT_BYTES and the NUL.
constexpr std::size_t kTextBuffer = WK_MAX_TEXT_BYTES + 1;

// The same functions through both headers: the C++ compiler checks the types here too.
static_assert(sizeof(CellRecord) == 16);
using ReadCellFn = int32_t(GS_WINAPI*)(GsSheet, CellRecord*, int32_t, int32_t, int32_t, int32_t);
using ResolveFn = int32_t(GS_WINAPI*)(CellRecord*);
using NumberFn = int32_t(GS_WINAPI*)(CellRecord*, double*);
using TextFn = int32_t(GS_WINAPI*)(CellRecord*, char*);
using FormatFn = const char*(GS_WINAPI*)(GsWindow, CellRecord*, int32_t*, int32_t, int32_t);
using TitleFn = int32_t(GS_WINAPI*)(GsSheet, int32_t, char*);

// The assignments are the real check: a function whose parameters, result or calling convention
// differ from its alias would not compile. At run time it remains to see that the six addresses
// are not null and that the C side answers 1.
TEST(Headers, BothDeclarationsAgree) {
  ReadCellFn a = ReadCell;
  ResolveFn b = ResolveFormula;
  NumberFn c = GetCellNumber;
  TextFn d = GetCellText;
  FormatFn e = FormatCellText;
  TitleFn f = GetColumnTitle;
  EXPECT_TRUE(a && b && c && d && e && f);
  EXPECT_EQ(WkHeadersAgreeInC(), 1);
}

// What the plug-in sees of one cell.
struct Seen {
  // ReadCell gives 0 for success, so a start of -1 cannot pass for a good read.
  int32_t read = -1;
  uint8_t kind = 0, category = 0, dateKind = 0;
  // GetCellNumber writes 0 for a cell without a number, so a -1 left here would show that it wrote
  // nothing.
  double number = -1;
  std::string text, shown;
};

// Puts one cell through ReadCell, GetCellNumber, GetCellText and FormatCellText, all on the same
// record. It asserts nothing itself: the caller checks the read result. It never calls
// ResolveFormula, so a formula cell is seen just as it was read.
Seen See(GsSheet sheet, int32_t column, int32_t row) {
  Seen s;
  CellRecord r;
  std::memset(&r, 0xCC, sizeof r);  // the plug-in does not clear its record
  s.read = ReadCell(sheet, &r, column, row, 1, 0);
  s.kind = r.bytes[CELL_KIND_BYTE];
  s.category = r.bytes[CELL_FORMAT_CATEGORY_BYTE];
  s.dateKind = r.bytes[CELL_DATE_KIND_BYTE];
  GetCellNumber(&r, &s.number);
  // Filled with a character other than NUL, so an empty text in the result means that GetCellText
  // wrote the NUL itself.
  std::vector<char> buffer(kTextBuffer, 'x');
  GetCellText(&r, buffer.data());
  s.text = buffer.data();
  int32_t scratch = 0;
  // The returned pointer is copied into a string at once, so Seen does not depend on how long the
  // library keeps that text or on the record, which is local.
  s.shown = FormatCellText(1, &r, &scratch, 15, 2);
  return s;
}

// Each test gets a fresh worksheet of 4 columns and 6 rows. Columns and rows count from 1, so 4,6
// is the last cell while column 5 or row 7 lies outside. If the worksheet cannot be made, the test
// body does not run.
class Sheet : public ::testing::Test {
 protected:
  void SetUp() override { sheet = WkCreateSheet(4, 6); ASSERT_NE(sheet, 0u); }
  void TearDown() override { WkDestroySheet(sheet); }
  GsSheet sheet = 0;
};

TEST_F(Sheet, EveryKindReadsBackThroughTheSixFunctions) {
  // A display given by the caller wins over the generated one: both text functions must return
  // "2.50", where the value alone would show as "2.5".
  ASSERT_EQ(WkSetNumber(sheet, 1, 1, 2.5, 0, 0, "2.50"), 1);
  // With a null display the text is made from the value. A whole day number stands for midnight
  // here: 2451545 is 2000-01-01, and the half day added to it gives 12:00:00.
  ASSERT_EQ(WkSetNumber(sheet, 2, 1, 2451545.5, FORMAT_CATEGORY_DATE, DATE_KIND_DATE_TIME,
                        nullptr), 1);
  ASSERT_EQ(WkSetText(sheet, 3, 1, 1, "Müller"), 1);
  ASSERT_EQ(WkSetText(sheet, 4, 1, 32, "wide"), 1);
  ASSERT_EQ(WkSetSkipped(sheet, 1, 2), 1);
  ASSERT_EQ(WkSetOther(sheet, 2, 2, 16, "#N/A"), 1);
  // Kind 0 with no text is a cell that was set, and it reads back as 0; a cell never set, such as
  // 4,6 below, reads as kind 255. Both show an empty text.
  ASSERT_EQ(WkSetOther(sheet, 3, 2, 0, nullptr), 1);

  struct Case {
    int32_t column, row;
    uint8_t kind, category, dateKind;
    double number;
    const char* text;
    const char* shown;
  } cases[] = {
      {1, 1, 22, 0, 0, 2.5, "2.50", "2.50"},
      {2, 1, 22, 2, 3, 2451545.5, "2000-01-01 12:00:00", "2000-01-01 12:00:00"},
      {3, 1, 1, 0, 0, 0, "Müller", "Müller"},
      {4, 1, 32, 0, 0, 0, "wide", "wide"},
      {1, 2, 18, 0, 0, 0, "", ""},
      {2, 2, 16, 0, 0, 0, "#N/A", "#N/A"},
      {3, 2, 0, 0, 0, 0, "", ""},
      {4, 6, 255, 0, 0, 0, "", ""},  // never set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row);
    Seen s = See(sheet, c.column, c.row);
    EXPECT_EQ(s.read, 0);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.category, c.category);
    EXPECT_EQ(s.dateKind, c.dateKind);
    EXPECT_EQ(s.number, c.number);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.shown, c.shown);
  }
}

// Every value goes in with a null display, so the shown text has to be generated. All cases reuse
// cell 1,1, hence each WkSetNumber must also replace what the previous one left there.
TEST_F(Sheet, GeneratedDisplayIgnoresTheLocale) {
  struct Case {
    // For dates the whole part counts days and the fraction is the time of day: 0.75 of 24 hours
    // is 18:00:00, and 0.25 / 86400 is a quarter of a second, shown as .250. The fraction is
    // written only when there is one: 0.5 gives plain 12:00:00.
    double value;
    int32_t category, dateKind;
    const char* shown;
  } cases[] = {
      {1.5, 0, 0, "1.5"},
      {0.1, 0, 0, "0.1"},
      {-1e300, 0, 0, "-1e+300"},
      {2451545, 0, 1, "2451545"},  // a date kind without the date category is a number
      {2451545, 2, 1, "2000-01-01"},
      {2415019, 2, 1, "1899-12-30"},
      {0.5, 2, 2, "12:00:00"},
      {0.5 + 0.25 / 86400, 2, 2, "12:00:00.250"},
      {2451545.75, 2, 3, "2000-01-01 18:00:00"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(WkSetNumber(sheet, 1, 1, c.value, c.category, c.dateKind, nullptr), 1);
    EXPECT_EQ(See(sheet, 1, 1).shown, c.shown) << c.value;
  }
}

TEST_F(Sheet, FormulaResolvesToItsValueAndAChainedOneTakesTwoSteps) {
  WkFormula date{22, 2451545.0, nullptr, 2, 1, nullptr, 0};
  // The last member set to 1 makes the chain: the first ResolveFormula leaves a formula in the
  // record, and the second gives the text. With 0, as in the date above, one step reaches the
  // value.
  WkFormula text{1, 0, "total", 0, 0, nullptr, 1};
  ASSERT_EQ(WkSetFormula(sheet, 1, 1, &date), 1);
  ASSERT_EQ(WkSetFormula(sheet, 2, 1, &text), 1);

  CellRecord r;
  ASSERT_EQ(ReadCell(sheet, &r, 1, 1, 1, 0), 0);
  EXPECT_EQ(r.bytes[CELL_KIND_BYTE], 17);
  // ResolveFormula rewrites the record in place: kind, category and date kind become those of the
  // result, and the calls below read the value from the same record.
  EXPECT_EQ(ResolveFormula(&r), 1);
  EXPECT_EQ(r.bytes[CELL_KIND_BYTE], 22);
  EXPECT_EQ(r.bytes[CELL_FORMAT_CATEGORY_BYTE], 2);
  EXPECT_EQ(r.bytes[CELL_DATE_KIND_BYTE], 1);
  double v = 0;
  EXPECT_EQ(GetCellNumber(&r, &v), 1);
  EXPECT_EQ(v, 2451545.0);
  EXPECT_STREQ(FormatCellText(1, &r, nullptr, 15, 2), "2000-01-01");
  EXPECT_EQ(ResolveFormula(&r), 0) << "a resolved record is no formula";

  ASSERT_EQ(ReadCell(sheet, &r, 2, 1, 1, 0), 0);
  EXPECT_EQ(ResolveFormula(&r), 1);
  EXPECT_EQ(r.bytes[CELL_KIND_BYTE], 17) << "the first step gives a formula again";
  EXPECT_EQ(ResolveFormula(&r), 1);
  EXPECT_EQ(r.bytes[CELL_KIND_BYTE], 1);
  std::vector<char> buffer(kTextBuffer);
  GetCellText(&r, buffer.data());
  EXPECT_STREQ(buffer.data(), "total");

  // An empty display is not the same as a null one: null leaves the text to be generated, as for
  // the date formula above, while "" is shown as it is.
  WkFormula shown{22, 3.0, nullptr, 0, 0, "", 0};  // an empty display given on purpose
  ASSERT_EQ(WkSetFormula(sheet, 3, 1, &shown), 1);
  EXPECT_EQ(See(sheet, 3, 1).shown, "");

  // Kind 17 is what a formula cell itself reads as, so it is refused as a result kind. A further
  // step can be asked for only through the last member.
  WkFormula loop{17, 0, nullptr, 0, 0, nullptr, 0};
  EXPECT_EQ(WkSetFormula(sheet, 4, 1, &loop), 0) << "a formula cannot resolve to a formula";
}

TEST_F(Sheet, ReadFailsOutsideTheSheetAndLeavesTheRecord) {
  // The mark outlasts a later setter: WkSetText still answers 1, yet the cell goes on failing to
  // read. That is why 2,3 stands among the outside cells below although it lies within the
  // worksheet.
  ASSERT_EQ(WkSetReadFailure(sheet, 2, 3), 1);
  ASSERT_EQ(WkSetText(sheet, 2, 3, 1, "unreadable"), 1);  // stays unreadable
  struct Case {
    int32_t column, row;
  } outside[] = {{0, 1}, {1, 0}, {5, 1}, {1, 7}, {-1, 1}, {1, INT32_MIN}, {2, 3}};
  for (const Case& c : outside) {
    CellRecord r;
    // A known pattern in all 16 bytes shows up any write: a failed read must leave the caller's
    // record exactly as it was, not cleared or half filled.
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_NE(ReadCell(sheet, &r, c.column, c.row, 1, 0), 0) << c.column << "," << c.row;
    for (uint8_t b : r.bytes) ASSERT_EQ(b, 0x5A);
  }
  CellRecord r;
  EXPECT_NE(ReadCell(0, &r, 1, 1, 1, 0), 0);
  // Adding 0x10000 keeps the low 16 bits of the handle and changes only the part above them, so a
  // lookup by the low bits alone would wrongly find this worksheet.
  EXPECT_NE(ReadCell(sheet + 0x10000, &r, 1, 1, 1, 0), 0) << "another generation";
  EXPECT_NE(ReadCell(sheet, nullptr, 1, 1, 1, 0), 0);
  // The last cell was never set, which is no failure: it reads with 0, like any other cell inside.
  EXPECT_EQ(ReadCell(sheet, &r, 4, 6, 1, 0), 0);
}

TEST(SheetRecords, StaleAndGarbageRecordsGiveEmptyResults) {
  GsSheet first = WkCreateSheet(2, 2);
  ASSERT_EQ(WkSetNumber(first, 1, 1, 7.0, 0, 0, "seven"), 1);
  // The record is taken while the first worksheet lives and used after it is destroyed. Every
  // function must then treat it as empty, even if the second worksheet sits in the same slot and
  // has a number at the same place.
  CellRecord stale;
  ASSERT_EQ(ReadCell(first, &stale, 1, 1, 1, 0), 0);
  WkDestroySheet(first);
  // The next worksheet may take the same slot: the old record must not read its cell.
  GsSheet second = WkCreateSheet(2, 2);
  ASSERT_EQ(WkSetNumber(second, 1, 1, 9.0, 0, 0, "nine"), 1);
  EXPECT_NE(ReadCell(first, &stale, 1, 1, 1, 0), 0);
  // Starts at -1 to show that GetCellNumber, besides returning 0, sets the number to 0.0 for a
  // record it refuses.
  double v = -1;
  EXPECT_EQ(GetCellNumber(&stale, &v), 0);
  EXPECT_EQ(v, 0.0);
  std::vector<char> text(kTextBuffer, 'x');
  char* buffer = text.data();
  GetCellText(&stale, buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(FormatCellText(1, &stale, nullptr, 15, 2), "");
  EXPECT_EQ(ResolveFormula(&stale), 0);

  // A fixed seed gives the same records in every run, so a failure can be repeated.
  std::mt19937 random(20240501);
  CellRecord good;
  ASSERT_EQ(ReadCell(second, &good, 1, 1, 1, 0), 0);
  for (int i = 0; i < 20000; ++i) {
    CellRecord r = good;
    // Garbage, and records one or two bytes away from a good one.
    if (i % 2 == 0) {
      for (auto& b : r.bytes) b = static_cast<uint8_t>(random());
    } else {
      // Odd rounds change one of the first 14 bytes and leave the last two alone. Such a record
      // may still lead to a real cell, so the checks below ask only for texts within the limit,
      // not for empty ones.
      r.bytes[random() % 14] = static_cast<uint8_t>(random());
    }
    GetCellNumber(&r, &v);
    GetCellText(&r, buffer);
    ASSERT_LE(std::strlen(buffer), static_cast<std::size_t>(WK_MAX_TEXT_BYTES));
    ASSERT_LE(std::strlen(FormatCellText(1, &r, nullptr, 15, 2)),
              static_cast<std::size_t>(WK_MAX_TEXT_BYTES));
    // Called last because it may rewrite the record, and the calls above are meant to see the
    // damaged bytes as they were made.
    ResolveFormula(&r);
  }
  // A null record is taken like a stale one: no number, and an empty text from both text
  // functions.
  EXPECT_EQ(GetCellNumber(nullptr, &v), 0);
  GetCellText(nullptr, buffer);
  EXPECT_STREQ(FormatCellText(1, nullptr, nullptr, 15, 2), "");
  WkDestroySheet(second);
}

// The setters take host text. The same bytes are UTF-8 on POSIX; in code page 1252 (the Win32
// suites) every byte is a character of its own, so the cut falls at WK_MAX_TEXT_BYTES whatever
// they are.
TEST_F(Sheet, TextsAreWholeUpToTheLimitAndCutOnACharacterBoundaryPastIt) {
  constexpr std::size_t kMax = WK_MAX_TEXT_BYTES;
  const std::string accented = [] {
    std::string s;
    for (int i = 0; i < 150; ++i) s += "\xC3\xBC";  // ü
    return s;
  }();
  struct Case {
    const char* name;
    std::string text;
    // Counted in bytes, not characters. With kMax - 1 letters before it, a two-byte character
    // would end one byte past the limit, so it is dropped whole and kMax - 1 bytes stay. With kMax
    // - 4 letters, a four-byte character just fits and only the "b" is lost.
    std::size_t keptUtf8;
  } cases[] = {
      {"300 bytes", std::string(300, 'a'), 300},
      {"300 bytes of two-byte characters", accented, 300},
      {"40,000 bytes", std::string(40000, 'a'), kMax},
      {"exactly the limit", std::string(kMax, 'a'), kMax},
      {"two-byte char across the cut", std::string(kMax - 1, 'a') + "ü" + "b", kMax - 1},
      {"three-byte char across the cut", std::string(kMax - 2, 'a') + "€" + "b", kMax - 2},
      {"four-byte char ending at the limit", std::string(kMax - 4, 'a') + "😀" + "b", kMax},
      {"four-byte char across the cut", std::string(kMax - 3, 'a') + "😀", kMax - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t kept =
        GsHostTextIsUtf8() ? c.keptUtf8 : std::min<std::size_t>(c.text.size(), kMax);
    // The same text goes in by three ways, as a cell's text, a column's title and a number's
    // display, and all three must be cut at the same place.
    ASSERT_EQ(WkSetText(sheet, 1, 1, 1, c.text.c_str()), 1);
    ASSERT_EQ(WkSetTitle(sheet, 1, c.text.c_str()), 1);
    ASSERT_EQ(WkSetNumber(sheet, 2, 1, 1.0, 0, 0, c.text.c_str()), 1);
    const std::string expected = c.text.substr(0, kept);
    EXPECT_EQ(See(sheet, 1, 1).text, expected);
    EXPECT_EQ(See(sheet, 2, 1).shown, expected);
    // Nothing is written past the NUL's place at the end of the caller's buffer.
    std::vector<char> title(kTextBuffer + 64, 'x');
    // The result is the length of the title in bytes, without the NUL.
    EXPECT_EQ(GetColumnTitle(sheet, 1, title.data()), static_cast<int32_t>(kept));
    EXPECT_EQ(std::string(title.data()), expected);
    EXPECT_EQ(std::string(title.begin() + kTextBuffer, title.end()), std::string(64, 'x'));
  }
}

// Texts on both sides of the arena's one-byte length, stored one after the other, each read
// back as it was set: a length read wrong would shift every text after it.
TEST(SheetTexts, TextsOfEveryLengthAroundTheShortFormKeepTheirPlace) {
  // 255 is the largest number one byte can hold, so the lengths just below and above it are where
  // the stored form changes; 127 and 128 would catch a length byte read as signed.
  const std::size_t lengths[] = {1, 127, 128, 253, 254, 255, 256, 257, 511, 4096, 32767};
  const int32_t rows = static_cast<int32_t>(std::size(lengths));
  GsSheet sheet = WkCreateSheet(2, rows);
  for (int32_t row = 1; row <= rows; ++row) {
    const std::size_t n = lengths[row - 1];
    // Each row repeats a letter of its own, from 'b' in row 1 to 'l' in row 11, and a short text
    // follows it in column 2. A text read from the wrong place thus differs in its letters as well
    // as its length.
    ASSERT_EQ(WkSetText(sheet, 1, row, 1, std::string(n, static_cast<char>('a' + row)).c_str()), 1);
    ASSERT_EQ(WkSetText(sheet, 2, row, 1, std::to_string(n).c_str()), 1);
  }
  // Reading waits until every text is stored, so a later text that overwrote an earlier one would
  // be noticed.
  for (int32_t row = 1; row <= rows; ++row) {
    const std::size_t n = lengths[row - 1];
    SCOPED_TRACE(n);
    EXPECT_EQ(See(sheet, 1, row).text, std::string(n, static_cast<char>('a' + row)));
    EXPECT_EQ(See(sheet, 2, row).text, std::to_string(n));
  }
  WkDestroySheet(sheet);
}

// A worksheet file's fields: each up to the limit whole, a longer one cut and kept as text.
TEST(SheetTexts, LoadedFieldsAreWholeUpToTheLimit) {
  const std::string longest(WK_MAX_TEXT_BYTES, '7');
  // The first line gives the titles, so the three long fields are read back from row 1.
  const std::string file = "short,long,longer\r\n" + std::string(300, 'x') + "," + longest +
                           "," + std::string(40000, '8') + "\r\n";
  WkLoadOptions options{1, ','};
  GsSheet sheet = 0;
  char error[200] = "";
  ASSERT_EQ(WkLoadBuffer(file.data(), file.size(), &options, &sheet, error, sizeof error), 1)
      << error;
  EXPECT_EQ(See(sheet, 1, 1).text, std::string(300, 'x'));
  const Seen whole = See(sheet, 2, 1);
  EXPECT_EQ(whole.text, longest);
  // 40,000 digits cut at the limit would be another number altogether, so the field must become
  // text of kind 1, and what is shown is the same cut text.
  const Seen cut = See(sheet, 3, 1);
  EXPECT_EQ(cut.kind, 1) << "a field too long to keep whole is text, whatever it looks like";
  EXPECT_EQ(cut.text, std::string(WK_MAX_TEXT_BYTES, '8'));
  EXPECT_EQ(cut.shown, cut.text);
  WkDestroySheet(sheet);
}

// On a UTF-8 host; in an ANSI code page the same bytes are characters and kept as they are.
TEST_F(Sheet, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split because a hex escape takes in every hex digit after it: "\xFFb" would be
  // one escape, not a byte and the letter b.
  const char* bytes = "a\xFF" "b\xC3" "c\xED\xA0\x80";
  ASSERT_EQ(WkSetText(sheet, 1, 1, 1, bytes), 1);
  // One replacement stands for each rejected byte: one for FF, one for C3 with no continuation
  // byte after it, and three for ED A0 80, which encodes a surrogate and is not valid UTF-8. The
  // letters between them survive.
  EXPECT_EQ(See(sheet, 1, 1).text,
            GsHostTextIsUtf8() ? "a\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFD" : bytes);
}

TEST_F(Sheet, TitlesAndTheirAbsence) {
  ASSERT_EQ(WkSetTitle(sheet, 2, "  Amount "), 1);
  std::vector<char> text(kTextBuffer, 'x');
  char* buffer = text.data();
  GetColumnTitle(sheet, 2, buffer);
  EXPECT_STREQ(buffer, "  Amount ") << "the library keeps blanks; the plug-in trims";
  // Column 1 exists but has no title, and the others lie outside; all give 0 and an empty text, so
  // a caller cannot tell the two cases apart by the result.
  for (int32_t column : {1, 0, 5, -3}) {
    std::fill(text.begin(), text.end(), 'x');
    EXPECT_EQ(GetColumnTitle(sheet, column, buffer), 0);
    EXPECT_STREQ(buffer, "");
  }
  GetColumnTitle(12345, 1, buffer);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Sheet, SettersRefuseWhatIsOutOfRange) {
  // WkSetText takes kinds 1 and 32, as used above; 16 belongs to WkSetOther, which in turn refuses
  // the number kind 22.
  EXPECT_EQ(WkSetText(sheet, 1, 1, 16, "x"), 0);
  EXPECT_EQ(WkSetText(sheet, 1, 1, 0, "x"), 0);
  EXPECT_EQ(WkSetOther(sheet, 1, 1, 22, "x"), 0);
  EXPECT_EQ(WkSetOther(sheet, 1, 1, 5, "x"), 0);
  // The kind is a single byte in the record: cut to it, 256 would become 0, a kind WkSetOther
  // accepts. The category 300 below would likewise turn into 44, so the range has to be checked
  // before narrowing.
  EXPECT_EQ(WkSetOther(sheet, 1, 1, 256, "x"), 0);
  EXPECT_EQ(WkSetNumber(sheet, 1, 1, 1, 300, 0, nullptr), 0);
  EXPECT_EQ(WkSetNumber(sheet, 5, 1, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(WkSetTitle(sheet, 0, "x"), 0);
  EXPECT_EQ(WkSetFormula(sheet, 1, 1, nullptr), 0);
  EXPECT_EQ(WkSetEmpty(99, 1, 1), 0);
  EXPECT_EQ(WkCreateSheet(-1, 5), 0u);
  EXPECT_EQ(WkCreateSheet(5, -1), 0u);
  // The product is 4,294,967,296, which would wrap to 0 if counted in 32 bits and then look like
  // an empty worksheet.
  EXPECT_EQ(WkCreateSheet(65536, 65536), 0u) << "too many cells";
  EXPECT_EQ(WkSheetColumns(sheet), 4);
  EXPECT_EQ(WkSheetRows(sheet), 6);
  EXPECT_EQ(WkSheetRows(0), 0);
}

TEST_F(Sheet, ObserverSeesEveryReadAndTitle) {
  struct Event {
    int32_t event, column, row, ok;
  };
  std::vector<Event> events;
  // A lambda that captures nothing converts to a plain function pointer, so the vector reaches it
  // through the context argument instead.
  auto observer = [](void* context, GsSheet, int32_t event, int32_t column, int32_t row,
                     int32_t ok) {
    static_cast<std::vector<Event>*>(context)->push_back({event, column, row, ok});
  };
  ASSERT_EQ(WkSetReadObserver(sheet, observer, &events), 1);
  CellRecord r;
  std::vector<char> title(kTextBuffer);
  ReadCell(sheet, &r, 2, 3, 1, 0);
  // Column 9 lies outside, yet the observer is still called, with ok 0, and the attempt counts as
  // a read.
  ReadCell(sheet, &r, 9, 3, 1, 0);
  GetColumnTitle(sheet, 4, title.data());
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].event, WK_EVENT_READ_CELL);
  EXPECT_EQ(events[0].column, 2);
  EXPECT_EQ(events[0].row, 3);
  EXPECT_EQ(events[0].ok, 1);
  EXPECT_EQ(events[1].ok, 0);
  EXPECT_EQ(events[2].event, WK_EVENT_COLUMN_TITLE);
  EXPECT_EQ(events[2].column, 4);
  // Only ReadCell calls are counted, failed ones included: two reads and one title give three
  // events but a count of 2.
  EXPECT_EQ(WkReadCount(sheet), 2u);
  // Taking the observer away stops the events but not the counting: the next read brings the count
  // to 3 while the vector stays at three events.
  WkSetReadObserver(sheet, nullptr, nullptr);
  ReadCell(sheet, &r, 1, 1, 1, 0);
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(WkReadCount(sheet), 3u);
}

}  // namespace
