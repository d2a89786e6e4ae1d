// The files users really have, through WkLoadFileWith: their encodings (a byte order mark, a
// named encoding, bytes that are no text of it), their delimiter and decimal mark when nobody
// says, a file of titles alone, and converted files too large to keep in memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host_text.h"
#include "tests/support/host_text.h"
#include "tests/wkgrid/load_with.h"
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"

namespace {

using LoadEncodings = InputFiles;
using LoadDelimiters = InputFiles;
using LoadDecimalComma = InputFiles;
using LoadShapes = InputFiles;

// One small table, a title row and the row "Käse",1, is written in each encoding and must load to
// the same two columns and one row. The last column of the cases is the name the report gives
// back: the UTF family comes out in one spelling ("UTF_8" as "UTF-8", "utf-16" as "UTF-16LE"), the
// code pages as they were named. A byte order mark wins over a named encoding.
TEST_F(LoadEncodings, EveryEncodingGivesTheSameCells) {
  // 0xE4 is ä in cp1252, latin1 and ISO-8859-15 alike, so these bytes serve all three cases; cp850
  // puts ä at 0x84 and needs bytes of its own.
  const std::string cp1252 = "name,n\nK\xE4se,1\n";
  const std::string utf8 = "name,n\nK\xC3\xA4se,1\n";
  const std::u16string text = u"name,n\nK\u00E4se,1\n";
  const struct {
    const char* what;
    std::string bytes;
    // Null when the caller names no encoding, which leaves the byte order mark, or UTF-8 without
    // one, to decide.
    const char* setting;
    const char* reported;
  } cases[] = {
      {"UTF-8", utf8, nullptr, "UTF-8"},
      {"UTF-8 named in another spelling", utf8, "UTF_8", "UTF-8"},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8, nullptr, "UTF-8"},
      {"cp1252", cp1252, "cp1252", "cp1252"},
      {"latin1", cp1252, "latin1", "latin1"},
      {"ISO-8859-15", cp1252, "ISO-8859-15", "ISO-8859-15"},
      {"cp850", "name,n\nK\x84se,1\n", "cp850", "cp850"},
      {"UTF-16LE with a byte order mark", Utf16(text, false), nullptr, "UTF-16LE"},
      {"UTF-16BE with a byte order mark", Utf16(text, true), nullptr, "UTF-16BE"},
      {"a byte order mark over the setting", Utf16(text, false), "cp1252", "UTF-16LE"},
      {"utf-16 without a mark is little-endian", Utf16(text, false, false), "utf-16", "UTF-16LE"},
      {"UTF-16BE without a mark", Utf16(text, true, false), "UTF-16BE", "UTF-16BE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WkLoadSettings s = Settings();
    s.encoding = c.setting;
    // Declared inside the loop so that each case's worksheet is destroyed before the next load;
    // in.csv itself is overwritten each time.
    Loaded l;
    LoadPath(l, Write("in.csv", c.bytes), s);
    ASSERT_NE(l.sheet, 0u) << l.error;
    EXPECT_EQ(WkSheetColumns(l.sheet), 2);
    EXPECT_EQ(WkSheetRows(l.sheet), 1);
    EXPECT_EQ(Title(l.sheet, 1), "name");  // no byte order mark in it
    EXPECT_EQ(Text(l.sheet, 1, 1), HostText("K\u00E4se"));
    EXPECT_EQ(Number(l.sheet, 2, 1), 1.0);
    EXPECT_STREQ(l.report.encoding, c.reported);
  }
  // A character beyond the first plane comes as a pair of UTF-16 units.
  Loaded pair;
  // U+1F600 is the pair D83D DE00 in UTF-16. Converting each unit by itself would give two lone
  // surrogates, so the two must be joined into one character first.
  LoadPath(pair, Write("pair.csv", Utf16(u"x\n\U0001F600\n", false)), Settings());
  ASSERT_NE(pair.sheet, 0u) << pair.error;
  EXPECT_EQ(Text(pair.sheet, 1, 1), HostText("\U0001F600"));
}

TEST_F(LoadEncodings, BytesThatAreNoTextOfTheEncodingAreRefusedWithTheirPlace) {
  // Every byte is a character of latin1, so it has no case here.
  const struct {
    const char* what;
    // A std::string, since the binary and the UTF-16 cases hold NUL bytes that would end a C
    // string early.
    std::string bytes;
    const char* setting;
    // A part of the expected error, not the whole: the first case pins the file name and the hint
    // about --encoding, the others mostly just the place and the encoding.
    const char* message;
  } cases[] = {
      {"cp1252 read as UTF-8", "name\nK\xE4se\n", nullptr,
       "in.csv: line 2 (byte 6): not valid UTF-8; give --encoding (cp1252, latin1, ...) if the "
       "file is in another encoding"},
      {"an overlong form", "a\n\xC0\xAF\n", nullptr, "line 2 (byte 2): not valid UTF-8"},
      {"a surrogate", "a,b\n1,\xED\xA0\x80\n", nullptr, "line 2 (byte 6): not valid UTF-8"},
      {"a character cut by the end", "a\nb\xE4", nullptr, "line 2 (byte 3): not valid UTF-8"},
      {"a character cut by a delimiter", "x\xC3,y\n", nullptr, "line 1 (byte 1): not valid"},
      {"a character cut by a quote", "\"\xE4\"\n", nullptr, "line 1 (byte 1): not valid"},
      {"a byte order mark cut short", "\xEF\xBBx\n", nullptr, "line 1 (byte 0): not valid"},
      {"lines of CRLF and quoted line breaks", "a\r\n\"x\ny\"\r\n\xFF\n", nullptr,
       "line 4 (byte 10): not valid UTF-8"},
      {"UTF-8 named, and not", "a\n\xFF\n", "utf-8", "line 2 (byte 2): not valid UTF-8"},
      {"a binary file says so before its bytes do",
       std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), nullptr, "line 3: a NUL byte: this is not a text file"},
      {"a lone low surrogate", Utf16(u"a\n\xDC00", false), nullptr,
       "line 2 (byte 6): not valid UTF-16LE; give --encoding"},
      {"a lone surrogate after CRLF and CR lines", Utf16(u"a\r\nb\rc\xDC00", false), nullptr,
       "line 3 (byte 14): not valid UTF-16LE"},
      {"half a unit at the end", Utf16(u"a\nb", false) + "x", nullptr,
       "line 2 (byte 8): not valid UTF-16LE"},
      {"a high surrogate before a letter", Utf16(u"\xD800" u"a", true), nullptr,
       "line 1 (byte 2): not valid UTF-16BE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WkLoadSettings s = Settings();
    s.encoding = c.setting;
    Loaded l;
    LoadPath(l, Write("in.csv", c.bytes), s);
    EXPECT_EQ(l.sheet, 0u);
    EXPECT_NE(l.error.find(c.message), std::string::npos) << l.error;
  }
}

// The file is plain ASCII, so the name alone can cause the refusal. "//IGNORE" is a suffix iconv
// takes to skip characters it can't convert; passed through, it would let a load drop text without
// a word, so the name is refused whole.
TEST_F(LoadEncodings, AnEncodingTheSystemDoesNotKnowIsRefusedByName) {
  for (const char* name : {"klingon", "latin1//IGNORE"}) {
    WkLoadSettings s = Settings();
    s.encoding = name;
    Loaded l;
    LoadPath(l, Write("in.csv", "a\n1\n"), s);
    EXPECT_EQ(l.sheet, 0u);
    EXPECT_NE(l.error.find(std::string("unknown encoding '") + name + "'"), std::string::npos)
        << l.error;
  }
}

// The scan checks UTF-8 where it reads, in blocks and in parts read at once: a character may
// straddle a block or a part's seam, and a bad byte far in is named by its own line and offset.
TEST_F(LoadEncodings, LargeFilesAreCheckedInPartsWithTheRightPlace) {
  // The title is padded so that a ü straddles the end of the first read block (64 KiB).
  constexpr std::size_t blockEnd = std::size_t{1} << 16;
  std::string text;
  std::vector<std::size_t> lineStart;  // of line i + 2
  // Builds a title line with `pad` extra bytes, then rows "i," followed by i % 7 + 1 times ü, up
  // to 600 KiB. The padding changes no row's content, it only moves the rows along, which is what
  // lets the second call place a chosen byte exactly.
  auto build = [&](std::size_t pad) {
    text = "n,t" + std::string(pad, 'x') + "\n";
    lineStart.clear();
    for (int i = 0; text.size() < (std::size_t{600} << 10); ++i) {
      lineStart.push_back(text.size());
      text += std::to_string(i) + ",";
      for (int k = 0; k <= i % 7; ++k) text += "\xC3\xBC";
      text += "\n";
    }
  };
  // The first build, without padding, shows where the characters fall; the second shifts them.
  // With the last lead byte of the block at 65530, say, the padding is 65535 - 65530 = 5, and that
  // byte becomes the block's last while its second byte opens the next block.
  build(0);
  build(blockEnd - 1 - text.rfind('\xC3', blockEnd - 1));
  ASSERT_EQ(text[blockEnd - 1], '\xC3');
  // One row for each recorded line start; the title line is not among them.
  const int32_t rows = static_cast<int32_t>(lineStart.size());
  std::string bad = text;
  const std::size_t badLine = 7001;
  const std::size_t lead = text.find(',', lineStart[badLine - 2]) + 1;  // of its first ü
  // Only the second byte of the ü is replaced, so the length and every other offset stay the same.
  // The error must name the lead byte, where the broken character starts, and not the 'x' that
  // breaks it.
  bad[lead + 1] = 'x';
  const std::string expected =
      "line " + std::to_string(badLine) + " (byte " + std::to_string(lead) + "): not valid UTF-8";
  const std::string good = Write("good.csv", text), broken = Write("bad.csv", bad);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    // These knobs are shared by the whole process; TearDown sets them back, even when an ASSERT
    // leaves the test early. The tiny sizes give a file of 600 KiB many seams, and both thread
    // counts must name the same line and offset.
    wk::TheLoadTuning().threads = threads;
    wk::TheLoadTuning().partedScanBytes = 1;
    wk::TheLoadTuning().pieceBytes = 4096;
    Loaded l;
    LoadPath(l, good, Settings());
    ASSERT_NE(l.sheet, 0u) << l.error;
    ASSERT_EQ(WkSheetRows(l.sheet), rows);
    for (int32_t row : {1, 4000, rows}) {
      std::string u;
      // Row r holds i = r - 1, so row 4000 has 3999 % 7 + 1 = 3 characters.
      for (int k = 0; k <= (row - 1) % 7; ++k) u += "\u00FC";
      EXPECT_EQ(Text(l.sheet, 2, row), HostText(u)) << row;
    }
    Loaded b;
    LoadPath(b, broken, Settings());
    EXPECT_EQ(b.sheet, 0u);
    EXPECT_NE(b.error.find(expected), std::string::npos) << b.error;
  }
}

// Past the spool's memory bound a converted input is kept in a temporary file, which the
// scan and the fill then read in parts of their own.
TEST_F(LoadEncodings, ALargeConvertedFileIsReadFromATemporaryFile) {
  std::string text = "n,t\n";
  int32_t rows = 0;
  while (text.size() < (std::size_t{2} << 20)) text += std::to_string(rows++) + ",K\xE4se\n";
  // 64 KiB against 2 MiB of text puts the converted input well past the bound. Naming cp1252 below
  // is what makes it a converted input.
  wk::TheSpoolTuning().memoryBytes = 64 << 10;
  wk::TheLoadTuning().threads = 4;
  wk::TheLoadTuning().partedScanBytes = 1;
  WkLoadSettings s = Settings();
  s.encoding = "cp1252";
  Loaded l;
  LoadPath(l, Write("big.csv", text), s);
  ASSERT_NE(l.sheet, 0u) << l.error;
  ASSERT_EQ(WkSheetRows(l.sheet), rows);
  // The first, middle and last rows lie far apart in the file, so a part read from a wrong offset
  // would show as a wrong number: row r must hold r - 1.
  for (int32_t row : {1, rows / 2, rows}) {
    EXPECT_EQ(Number(l.sheet, 1, row), row - 1);
    EXPECT_EQ(Text(l.sheet, 2, row), HostText("K\u00E4se"));
  }
}

// The delimiter comes from the setting, else from a .tsv or .txt name, else from the records
// themselves, and only the last counts as sniffed. Commas that occur in one record of a semicolon
// file don't outweigh semicolons found in all of them. Blank lines are passed over in the sniffing
// but still become rows, hence the empty first cell of that case.
TEST_F(LoadDelimiters, TheDelimiterComesFromTheFirstRecordsUnlessGiven) {
  const struct {
    const char* what;
    const char* name;
    std::string bytes;
    // Zero means that no delimiter is given.
    char setting;
    char delimiter;
    bool sniffed;
    int32_t columns;
    const char* firstCell;  // (1, 1)
  } cases[] = {
      {"commas", "in.csv", "a,b,c\n1,2,3\n", 0, ',', true, 3, "1"},
      {"semicolons", "in.csv", "a;b\n1;2\n3;4\n", 0, ';', true, 2, "1"},
      {"pipes", "in.csv", "a|b\nx|y\n", 0, '|', true, 2, "x"},
      {"tabs in a file named .csv", "in.csv", "a\tb\n1,5\t2\n", 0, '\t', true, 2, "1,5"},
      {"quoted fields holding commas in a semicolon file", "in.csv",
       "\"last, first\";\"city, country\"\n\"Doe, John\";\"Paris, France\"\n", 0, ';', true, 2,
       "Doe, John"},
      {"a quoted field holding a semicolon in a comma file", "in.csv", "a,b\n\"x;y\",2\n", 0,
       ',', true, 2, "x;y"},
      {"commas in texts of a semicolon file", "in.csv", "name;note\nA;x, y and z\nB;w\n", 0,
       ';', true, 2, "A"},
      {"ragged semicolon rows", "in.csv", "a;b;c\n1;2\n3;4;5\n", 0, ';', true, 3, "1"},
      {"blank lines pass unseen", "in.csv", "a;b\n\n1;2\n", 0, ';', true, 2, ""},
      {"a tie goes to the comma", "in.csv", "a;b,c\n1;2,3\n", 0, ',', true, 2, "1;2"},
      {"one column", "in.csv", "a\n1\n", 0, ',', true, 1, "1"},
      {"a .tsv is tab-separated", "in.tsv", "a;b\n1;2\n", 0, '\t', false, 1, "1;2"},
      {"a .txt is tab-separated", "in.txt", "a\tb\n1\t2\n", 0, '\t', false, 2, "1"},
      {"a delimiter given", "in.csv", "a,b;c\n1,2;3\n", ';', ';', false, 2, "1,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WkLoadSettings s = Settings();
    s.delimiter = c.setting;
    Loaded l;
    LoadPath(l, Write(c.name, c.bytes), s);
    ASSERT_NE(l.sheet, 0u) << l.error;
    EXPECT_EQ(l.report.delimiter, c.delimiter);
    EXPECT_EQ(l.report.delimiterSniffed != 0, c.sniffed);
    EXPECT_EQ(WkSheetColumns(l.sheet), c.columns);
    EXPECT_EQ(Text(l.sheet, 1, 1), c.firstCell);
  }
}

// A .dat name says nothing, so without a kind or a delimiter the load is refused. Given as CSV the
// file is sniffed and splits at the semicolon; given as TSV it is split at tabs and stays one
// column; a delimiter is enough without a kind.
TEST_F(LoadDelimiters, ANameThatDoesNotTellNeedsTheKindOrADelimiter) {
  const std::string path = Write("data.dat", "a;b\n1;2\n");
  const struct {
    int32_t inputType;
    int32_t delimiter;
    int32_t columns;  // 0: refused
  } cases[] = {{WK_INPUT_BY_NAME, 0, 0}, {WK_INPUT_CSV, 0, 2}, {WK_INPUT_TSV, 0, 1},
               {WK_INPUT_BY_NAME, ';', 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inputType);
    WkLoadSettings s = Settings();
    s.inputType = c.inputType;
    s.delimiter = c.delimiter;
    Loaded l;
    LoadPath(l, path, s);
    // A refused load leaves the handle 0, which has 0 columns, so this line checks the refusal
    // too.
    EXPECT_EQ(WkSheetColumns(l.sheet), c.columns) << l.error;
    if (c.columns == 0) {
      EXPECT_NE(l.error.find("data.dat: not a worksheet file"), std::string::npos) << l.error;
    }
  }
  // The name tells before the kind does.
  WkLoadSettings tsv = Settings();
  tsv.inputType = WK_INPUT_TSV;
  Loaded named;
  LoadPath(named, Write("in.csv", "a;b\n1;2\n"), tsv);
  // Had the TSV kind won over the .csv name, the delimiter would be a tab.
  EXPECT_EQ(named.report.delimiter, ';');
}

// The decimal comma turns itself on only in a semicolon file with at least one number that needs
// it and none that contradicts it. "1.234" fits a thousands group and reads as 1234 beside "2,5",
// while "1234.5" and "0.5" can only be decimal points and keep it off. Whole numbers prove
// nothing. Asking for a comma works with any delimiter and is not reported as sniffed.
TEST_F(LoadDecimalComma, ASemicolonFileWhoseNumbersAllUseACommaTurnsItOn) {
  const struct {
    const char* what;
    const char* name;
    std::string bytes;
    int32_t mark;
    bool on, sniffed;
    double first;  // (1, 1) when on
  } cases[] = {
      {"every number with a comma", "in.csv", "p;q\n1,5;2\n1.234,5;3\n", WK_DECIMAL_AUTO, true,
       true, 1.5},
      {"points that group thousands", "in.csv", "p;q\n1.234;2,5\n", WK_DECIMAL_AUTO, true, true,
       1234},
      {"quoted numbers", "in.csv", "p;q\n\"-0,5\";x\n", WK_DECIMAL_AUTO, true, true, -0.5},
      {"a last line without its line end", "in.csv", "p;q\n7,25;x", WK_DECIMAL_AUTO, true, true,
       7.25},
      {"one number with a decimal point", "in.csv", "p;q\n1,5;2\n1234.5;3\n", WK_DECIMAL_AUTO,
       false, false, 0},
      {"a fraction with a point", "in.csv", "p;q\n1,5;0.5\n", WK_DECIMAL_AUTO, false, false, 0},
      {"whole numbers alone", "in.csv", "p;q\n1;2\n", WK_DECIMAL_AUTO, false, false, 0},
      {"not a semicolon file", "in.csv", "p,q\n\"1,5\",2\n", WK_DECIMAL_AUTO, false, false, 0},
      {"a decimal point asked for", "in.csv", "p;q\n1,5;2\n", WK_DECIMAL_POINT, false, false, 0},
      {"a decimal comma asked for", "in.tsv", "p\tq\n1,5\t2\n", WK_DECIMAL_COMMA, true, false,
       1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WkLoadSettings s = Settings();
    s.decimalMark = c.mark;
    Loaded l;
    LoadPath(l, Write(c.name, c.bytes), s);
    ASSERT_NE(l.sheet, 0u) << l.error;
    EXPECT_EQ(l.report.decimalComma != 0, c.on);
    EXPECT_EQ(l.report.decimalCommaSniffed != 0, c.sniffed);
    // With the comma off, a field such as "1,5" is no number, and Number would fail on it.
    if (c.on) {
      EXPECT_EQ(Number(l.sheet, 1, 1), c.first);
    }
  }
}

// A single record is enough to sniff the delimiter and to make a worksheet, with or without its
// line end. What counts is that some field holds more than blanks: delimiters, spaces or a byte
// order mark alone are refused.
TEST_F(LoadShapes, TitlesAloneAreAWorksheetOfNoRowsButBlanksAreNoWorksheet) {
  Loaded titles;
  LoadPath(titles, Write("in.csv", "name;amount\n"), Settings());
  ASSERT_NE(titles.sheet, 0u) << titles.error;
  EXPECT_EQ(WkSheetRows(titles.sheet), 0);
  EXPECT_EQ(WkSheetColumns(titles.sheet), 2);
  EXPECT_EQ(Title(titles.sheet, 2), "amount");
  EXPECT_EQ(titles.report.delimiter, ';');

  WkLoadSettings noHeader = Settings();
  // Without a header the same single record becomes row 1, and the columns are titled by letters.
  noHeader.noHeader = 1;
  Loaded data;
  LoadPath(data, Write("in.csv", "name,amount"), noHeader);
  ASSERT_NE(data.sheet, 0u) << data.error;
  EXPECT_EQ(WkSheetRows(data.sheet), 1);
  EXPECT_EQ(Title(data.sheet, 1), "A");

  const struct {
    const char* what;
    std::string bytes;
  } blanks[] = {
      {"no bytes", ""},
      {"line ends", "\n\n\r\n"},
      {"delimiters", ",,\n,\n"},
      {"spaces", "  \t\n"},
      {"a byte order mark", "\xEF\xBB\xBF\n"},
      {"a UTF-16 byte order mark", Utf16(u"", false)},
  };
  for (const auto& c : blanks) {
    SCOPED_TRACE(c.what);
    Loaded l;
    LoadPath(l, Write("in.csv", c.bytes), Settings());
    EXPECT_EQ(l.sheet, 0u);
    EXPECT_NE(l.error.find("in.csv: the file holds no rows"), std::string::npos) << l.error;
  }
}

TEST_F(LoadShapes, AShorterReportGetsOnlyItsOwnFields) {
  // A host built against a form of the report that ended before the encoding.
  struct {
    WkLoadReport report;
    char past;
  } older{};
  // A known pattern in every byte shows afterwards which ones the load wrote. The size has to be
  // set after this, or the fill would overwrite it.
  std::memset(&older, 0x5A, sizeof older);
  // The size is how the host says where its report ends: the delimiter lies before that point and
  // is filled in, while the encoding and the byte behind the struct must keep the pattern.
  older.report.size = static_cast<int32_t>(offsetof(WkLoadReport, encoding));
  GsSheet sheet = 0;
  char error[256];
  const std::string path = Write("in.csv", "a|b\n1|2\n");
  ASSERT_EQ(WkLoadFileWith(path.c_str(), nullptr, &sheet, error, sizeof error, &older.report), 1)
      << error;
  EXPECT_EQ(older.report.delimiter, '|');
  EXPECT_EQ(older.report.encoding[0], 0x5A);
  EXPECT_EQ(older.past, 0x5A);
  WkDestroySheet(sheet);
}

}  // namespace

namespace {

// The notes a load leaves on its worksheet, through WkGetLoadNote: in the order they were
// added, column and kind with each, texts cut on a character boundary of the host's encoding.
TEST(LoadNotes, AreReadOneByOneAndCutOnACharacterBoundary) {
  const GsSheet handle = WkCreateSheet(2, 1);
  ASSERT_NE(handle, 0);
  // Returns the number of notes, whatever the index, and takes null for any output the caller
  // doesn't want, so this is also the way to ask for the count alone.
  EXPECT_EQ(WkGetLoadNote(handle, 0, nullptr, nullptr, nullptr, 0), 0);
  // Notes are added through the library's own object, reached from the handle, and read back
  // through the C functions.
  wk::Sheet* sheet = wk::FindSheet(handle);
  ASSERT_NE(sheet, nullptr);
  sheet->AddLoadNote({2, true, HostText("1 text cut: K\xC3\xA4se")});
  sheet->AddLoadNote({0, false, "found by itself"});

  // Starts at -1, a value no note here has, so that a 0 read back was really written.
  int32_t column = -1, changes = -1;
  char text[64];
  ASSERT_EQ(WkGetLoadNote(handle, 0, &column, &changes, text, sizeof text), 2);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(std::string(text), HostText("1 text cut: K\xC3\xA4se"));
  ASSERT_EQ(WkGetLoadNote(handle, 1, &column, &changes, text, sizeof text), 2);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_STREQ(text, "found by itself");
  // "1 text cut: K" is 13 bytes; 'ä' takes two more in UTF-8, one in code page 1252.
  char small[15];
  // The 15 bytes include the terminating NUL, leaving 14 for text. In UTF-8 the ä would end at
  // byte 15 and is left out whole; in code page 1252 it is the 14th byte and still fits.
  WkGetLoadNote(handle, 0, nullptr, nullptr, small, sizeof small);
  EXPECT_EQ(std::string(small),
            GsHostTextIsUtf8() ? "1 text cut: K" : HostText("1 text cut: K\xC3\xA4"));
  // Past the notes: nothing; a handle that is no worksheet: -1.
  column = changes = -1;
  // Still returns the count of 2, so a caller can loop while the index is below the result; the
  // outputs are reset, not left with the previous note's values.
  EXPECT_EQ(WkGetLoadNote(handle, 2, &column, &changes, text, sizeof text), 2);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_STREQ(text, "");
  WkDestroySheet(handle);
  // The -1 tells a handle that is gone from a worksheet without notes, which gives 0.
  EXPECT_EQ(WkGetLoadNote(handle, 0, nullptr, nullptr, text, sizeof text), -1);
}

}  // namespace
