// The Lotus-family writer: whole files byte for byte, the cells it chooses for each kind of
// value, labels and code pages, the row and column limits, and failures of the host's files.
#include "engine/lotus/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/memory_host.h"
#include "tests/lotus/hex.h"
#include "tests/support/host_text.h"

namespace tblw::lotus {
namespace {

using lotus_test::Hex;
using lotus_test::Norm;

Value Num(double v) { return {ValueKind::Number, v, {}}; }
// The value refers to the caller's characters. A temporary string passed here lives until the end
// of the full expression, which is long enough for a call to Write() in that same expression.
Value Txt(std::string_view s) { return {ValueKind::Text, 0.0, s}; }
// A default-constructed Value stands for a missing one; the tests below expect no cell for it.
Value Missing() { return {}; }

// A record as read back from a file: body leaves out the four bytes of opcode and length, so
// offsets into it count from the first byte after them.
struct Record {
  uint16_t opcode;
  std::string body;
};

// Splits a file into its records; fails the test on a torn record.
std::vector<Record> Records(const std::string& file) {
  // Walks from header to header. A file of just BOF (4 + 2 bytes) and EOF (4 + 0) gives the
  // positions 0, 6 and 10, and 10 must be the file's size.
  std::vector<Record> out;
  size_t pos = 0;
  while (pos + 4 <= file.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data() + pos);
    const uint16_t op = le::GetU16(p);
    const uint16_t len = le::GetU16(p + 2);
    // EXPECT, not ASSERT, because an ASSERT cannot return from a function that yields a value. The
    // walk still ends on a torn record: substr() takes what is there, and pos then lies past the
    // end.
    EXPECT_LE(pos + 4 + len, file.size()) << "record at " << pos;
    out.push_back({op, file.substr(pos + 4, len)});
    pos += 4 + len;
  }
  // Catches both kinds of bad ending: one to three stray bytes leave pos short of the size, and a
  // length that runs past the end carries it beyond.
  EXPECT_EQ(pos, file.size());
  return out;
}

// Keeps the cell records in file order. The labels of the variable names are among them, so a
// count of cells includes row 0.
std::vector<Record> Cells(const std::vector<Record>& records) {
  std::vector<Record> out;
  for (const auto& r : records) {
    if (r.opcode == kIntegerOpcode || r.opcode == kNumberOpcode || r.opcode == kLabelOpcode) {
      out.push_back(r);
    }
  }
  return out;
}

// One offset serves both address forms: the row follows the format byte and two bytes of column,
// or of column and sheet.
uint16_t RowOf(const Record& r) {
  return le::GetU16(reinterpret_cast<const uint8_t*>(r.body.data()) + kCellRowOffset);
}
// One byte is enough: the tests go up to column 255, and in the two-byte Lotus column the low byte
// comes first. The cast keeps columns above 127 from turning negative where char is signed.
uint8_t ColumnOf(const Record& r) { return static_cast<uint8_t>(r.body[kCellColumnOffset]); }

// Writes the variables and records with the writer registered for the FormatCode.
Status Write(int32_t code, const std::vector<Variable>& vars,
             const std::vector<std::vector<Value>>& rows, std::string* file) {
  // Runs the writer's whole sequence on a host in memory: begin() once, record() with indexes from
  // 0, then finish(). The first failure in begin() or record() is returned at once and leaves
  // *file as it was.
  MemoryHost host;
  WriterFactory make = FindWriter(code);
  // A FormatCode with no registered writer gives an empty factory, which must not be called.
  if (!make) return Status::Fail(ErrorCode::UnsupportedFormat);
  auto writer = make(host);
  if (Status s = writer->begin(vars); !s.ok()) return s;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (Status s = writer->record(rows[i], i); !s.ok()) return s;
  }
  // The bytes are handed over even when finish() fails, so a caller can look at what was written
  // so far.
  Status s = writer->finish();
  *file = host.sink.bytes;
  return s;
}

// Whole files, every byte from the layouts. "hé wörld" is host text on the way in; é is 0x82
// and ö 0x94 in both DOS code pages.
TEST(LotusFile, WksLayoutByteForByte) {
  std::string file;
  ASSERT_TRUE(Write(0, {{"N", VarType::Numeric}, {"T", VarType::Text}},
                    {{Num(1.5), Txt(HostText("h\xC3\xA9 w\xC3\xB6rld"))}}, &file)
                  .ok());
  // RANGE ends at column 1, row 1: two variables, and one record below the names. In B2 the length
  // 0F is 5 bytes of format and address, the prefix, 8 characters and the NUL, which shows that
  // each accented letter has become a single byte.
  EXPECT_EQ(Hex(file), Norm("00 00 02 00 04 04"                 // BOF 1-2-3 1A
                            "06 00 08 00 0000 0000 0100 0100"   // RANGE A1..B2
                            "02 00 01 00 FF"                    // CALCMODE automatic
                            "03 00 01 00 00"                    // CALCORDER natural
                            "08 00 03 00 0000 04"               // column A: minimum width
                            "08 00 03 00 0100 09"               // column B: 8 characters + 1
                            "29 00 01 00 27"                    // LABELFMT '
                            "0F 00 08 00 7F 0000 0000 27 4E 00"  // A1 'N
                            "0F 00 08 00 7F 0100 0000 27 54 00"  // B1 'T
                            "0E 00 0D 00 71 0000 0100 0000000000 00F83F"  // A2 1.5
                            "0F 00 0F 00 7F 0100 0100 27 68 82 20 77 94 72 6C 64 00"  // B2
                            "01 00 00 00"));                    // EOF
}

// The same sequence of records as in a WKS file, with the differences in the cells: column and
// sheet take a byte each, and labels carry a count instead of a closing NUL. The whole number -3
// goes as an INTEGER record, FD FF in two's complement.
TEST(LotusFile, Wq1LayoutByteForByte) {
  std::string file;
  ASSERT_TRUE(Write(11, {{"N", VarType::Numeric}, {"T", VarType::Text}},
                    {{Num(-3), Txt("ab")}}, &file)
                  .ok());
  EXPECT_EQ(Hex(file), Norm("00 00 02 00 20 51"                 // BOF Quattro Pro DOS
                            "06 00 08 00 0000 0000 0100 0100"   // RANGE
                            "02 00 01 00 FF"
                            "03 00 01 00 00"
                            "08 00 03 00 0000 04"
                            "08 00 03 00 0100 04"
                            "29 00 01 00 27"
                            "0F 00 08 00 7F 00 00 0000 27 01 4E"  // A1: column, sheet, row
                            "0F 00 08 00 7F 01 00 0000 27 01 54"
                            "0D 00 07 00 71 00 00 0100 FD FF"     // A2 INTEGER -3
                            "0F 00 09 00 7F 01 00 0100 27 02 61 62"
                            "01 00 00 00"));
}

// Also covers a file without records: begin() and finish() alone must still give a complete file
// with the names in it.
TEST(LotusFile, EachFormatCodeHasItsBof) {
  const struct {
    int32_t code;
    uint16_t bof;
  } cases[] = {{0, kBofWks}, {11, kBofWq1}, {15, kBofWrk}};
  for (const auto& c : cases) {
    std::string file;
    ASSERT_TRUE(Write(c.code, {{"A", VarType::Numeric}}, {}, &file).ok()) << c.code;
    const auto recs = Records(file);
    // This file has eight records: BOF, RANGE, CALCMODE, CALCORDER, one column width, LABELFMT,
    // the label of the name and EOF. The check also guards front() and back() against an empty
    // list.
    ASSERT_GE(recs.size(), 6u);  // libwps wants at least four records before EOF
    EXPECT_EQ(recs.front().opcode, kBofOpcode);
    EXPECT_EQ(le::GetU16(reinterpret_cast<const uint8_t*>(recs.front().body.data())), c.bof);
    EXPECT_EQ(recs.back().opcode, kEofOpcode);
  }
}

// Names in row 0, record i in row i + 1, variable k in column k; missing values, empty texts
// and empty names give no cell; RANGE covers every row written, empty rows included.
TEST(LotusFile, RowsColumnsAndMissingCells) {
  std::string file;
  ASSERT_TRUE(Write(15, {{"A", VarType::Numeric}, {"", VarType::Text}, {"C", VarType::Date}},
                    {{Num(1), Missing(), Num(36526)},
                     {Missing(), Missing(), Missing()},
                     {Missing(), Txt(""), Num(36527)}},
                    &file)
                  .ok());
  const auto recs = Records(file);
  // RANGE comes straight after BOF, so its index is fixed.
  const auto& range = recs[1];
  ASSERT_EQ(range.opcode, kRangeOpcode);
  // Last column 2 and last row 3: the names plus three records, although the second record has no
  // cell at all.
  EXPECT_EQ(Hex(range.body), Norm("0000 0000 0200 0300"));
  std::vector<std::pair<int, int>> at;
  for (const auto& c : Cells(recs)) at.emplace_back(RowOf(c), ColumnOf(c));
  // Pairs of row and column. Column 1 is absent throughout: its name is empty, and its values are
  // missing or empty.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {3, 2}};
  EXPECT_EQ(at, expected);
}

// A column's width is its widest cell plus one, with the name counted as a cell: "Name of the
// column" has 18 characters and gives 19. The date column gets 10 although its name is one letter,
// so the date sets it. The 200 characters in the last column run into the upper bound.
TEST(LotusFile, ColumnWidthsFitTheWidestCellWithinBounds) {
  std::string file;
  ASSERT_TRUE(Write(0,
                    {{"Name of the column", VarType::Text},
                     {"D", VarType::Date},
                     {"L", VarType::Text}},
                    {{Txt("x"), Num(36526), Txt(std::string(200, 'y'))}}, &file)
                  .ok());
  std::vector<int> widths;
  for (const auto& r : Records(file)) {
    // The width is the third byte of the body, after the two-byte column. It is read as unsigned,
    // as a width above 127 could otherwise come out negative.
    if (r.opcode == kColumnWidthOpcode) widths.push_back(static_cast<uint8_t>(r.body[2]));
  }
  EXPECT_EQ(widths, (std::vector<int>{19, 10, kMaxColumnWidth}));
}

// One value and the cell PlanCell() must choose for it. The kind decides which of the last fields
// counts: number for Integer and Number cells, text for Label cells. For None, neither these nor
// formatByte are compared.
struct CellCase {
  const char* name;
  const LotusFormat* format;
  VarType type;
  Value value;
  LotusCell::Kind kind;
  uint8_t formatByte;
  double number;     // Integer and Number cells
  const char* text;  // Label cells, in the code page
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2 January 2024 08:30 as the worksheet library hands it over: its day number less the epoch,
// which leaves binary noise in the last bits (45292.35416666651); a reader shows that as
// 08:29:59. 8.5 / 24 is the double nearest to 08:30 itself.
const double kNoisyHalfPastEight = 2460311.0 + 8.5 / 24 - 2415019.0;
// The same noise on a time of day alone. Near 2.4 million, neighbouring doubles lie 2^-31 of a day
// apart, about 40 microseconds, so adding the epoch rounds the fraction and subtracting it does
// not bring the lost bits back. The error is far below the millisecond to which the cases below
// expect times to be rounded.
const double kNoisyTime = 2415019.0 + 8.5 / 24 - 2415019.0;

// Date values count days from 30 December 1899; serials from 1 January 1900 = 1 with the
// nonexistent 29 February 1900 as 60.
const CellCase kCellCases[] = {
    {"SmallInteger", &kLotus123Format, VarType::Numeric, Num(42), LotusCell::Kind::Integer,
     kFormatGeneral, 42, nullptr},
    {"IntegerLowEnd", &kLotus123Format, VarType::Numeric, Num(-32767), LotusCell::Kind::Integer,
     kFormatGeneral, -32767, nullptr},
    {"PastIntegerRange", &kLotus123Format, VarType::Numeric, Num(-32768),
     LotusCell::Kind::Number, kFormatGeneral, -32768, nullptr},
    {"PastIntegerRangeHigh", &kLotus123Format, VarType::Numeric, Num(32768),
     LotusCell::Kind::Number, kFormatGeneral, 32768, nullptr},
    {"NegativeZeroKeepsSign", &kLotus123Format, VarType::Numeric, Num(-0.0),
     LotusCell::Kind::Number, kFormatGeneral, -0.0, nullptr},
    {"Fraction", &kQuattroProFormat, VarType::Numeric, Num(1.5e-7), LotusCell::Kind::Number,
     kFormatGeneral, 1.5e-7, nullptr},
    {"FirstSerial", &kLotus123Format, VarType::Date, Num(2), LotusCell::Kind::Number,
     kFormatDateD1, 1, nullptr},
    {"Feb28Of1900", &kLotus123Format, VarType::Date, Num(60), LotusCell::Kind::Number,
     kFormatDateD1, 59, nullptr},
    {"Mar1Of1900", &kSymphonyFormat, VarType::Date, Num(61), LotusCell::Kind::Number,
     kFormatDateD1, 61, nullptr},
    {"DateWithTimeKeepsFraction", &kLotus123Format, VarType::Date, Num(36585.5),
     LotusCell::Kind::Number, kFormatDateD1, 36585.5, nullptr},
    {"DateWithTimeSymphony", &kSymphonyFormat, VarType::Date, Num(36585.25),
     LotusCell::Kind::Number, kFormatDateD1, 36585.25, nullptr},
    {"LastDay", &kQuattroProFormat, VarType::Date, Num(2958465), LotusCell::Kind::Number,
     kFormatDateD1, 2958465, nullptr},
    {"TimeAloneWks", &kLotus123Format, VarType::Date, Num(0.75), LotusCell::Kind::Label,
     kFormatDefault, 0, "18:00:00"},
    {"TimeAloneSymphony", &kSymphonyFormat, VarType::Date, Num(0.75), LotusCell::Kind::Number,
     kFormatTimeT1, 0.75, nullptr},
    {"TimeAloneQuattro", &kQuattroProFormat, VarType::Date, Num(0.5 + 1.0 / 86400),
     LotusCell::Kind::Number, kFormatTimeT1, 0.5 + 1.0 / 86400, nullptr},
    {"DateAndTimeToTheMillisecond", &kSymphonyFormat, VarType::Date, Num(kNoisyHalfPastEight),
     LotusCell::Kind::Number, kFormatDateD1, 45292 + 8.5 / 24, nullptr},
    {"DateAndTimeToTheMillisecondWks", &kLotus123Format, VarType::Date, Num(kNoisyHalfPastEight),
     LotusCell::Kind::Number, kFormatDateD1, 45292 + 8.5 / 24, nullptr},
    {"TimeAloneToTheMillisecond", &kQuattroProFormat, VarType::Date, Num(kNoisyTime),
     LotusCell::Kind::Number, kFormatTimeT1, 8.5 / 24, nullptr},
    {"TimeJustBeforeMidnightIsMidnight", &kSymphonyFormat, VarType::Date, Num(1 - 1e-10),
     LotusCell::Kind::Number, kFormatTimeT1, 0, nullptr},
    {"LastDayOf1899", &kLotus123Format, VarType::Date, Num(1), LotusCell::Kind::Label,
     kFormatDefault, 0, "1899-12-31"},
    {"Before1900WithTime", &kSymphonyFormat, VarType::Date, Num(-1.25), LotusCell::Kind::Label,
     kFormatDefault, 0, "1899-12-28 18:00:00"},
    {"TextInNumericColumn", &kLotus123Format, VarType::Numeric, Txt("n/a"),
     LotusCell::Kind::Label, kFormatDefault, 0, "n/a"},
    {"TextInDateColumn", &kQuattroProFormat, VarType::Date, Txt("soon"), LotusCell::Kind::Label,
     kFormatDefault, 0, "soon"},
    {"NumberInTextColumn", &kLotus123Format, VarType::Text, Num(7), LotusCell::Kind::Integer,
     kFormatGeneral, 7, nullptr},
    {"EmptyText", &kLotus123Format, VarType::Text, Txt(""), LotusCell::Kind::None, 0, 0, nullptr},
    {"Missing", &kSymphonyFormat, VarType::Date, Missing(), LotusCell::Kind::None, 0, 0, nullptr},
    // ø is 0x9B in code page 850 and missing from 437; Å is 0x8F in both.
    {"Cp850ForWks", &kLotus123Format, VarType::Text, Txt("\xC3\xB8\xC3\x85"),
     LotusCell::Kind::Label, kFormatDefault, 0, "\x9B\x8F"},
    {"Cp437ForWq1", &kQuattroProFormat, VarType::Text, Txt("\xC3\xB8\xC3\x85"),
     LotusCell::Kind::Label, kFormatDefault, 0, "?\x8F"},
    {"NulBecomesQuestionMark", &kLotus123Format, VarType::Text, Txt(std::string_view("a\0b", 3)),
     LotusCell::Kind::Label, kFormatDefault, 0, "a?b"},
};

// Holds no state; it exists to give TEST_P its parameter type.
class CellPlan : public testing::TestWithParam<CellCase> {};

// Plans one cell without a writer or a file, then compares just the fields that its kind uses.
TEST_P(CellPlan, ChoosesCellAndFormat) {
  const CellCase& c = GetParam();
  // The table's texts are UTF-8; the writer takes host text.
  const std::string text = HostText(c.value.text);
  // The parameter is const, so a copy is pointed at the converted text. That string is a local
  // declared before it and stays alive through the PlanCell() call.
  Value value = c.value;
  value.text = text;
  LotusCell cell;
  std::u32string scratch;
  ASSERT_TRUE(PlanCell(*c.format, c.type, value, cell, scratch).ok());
  // An ASSERT, since the switch below reads the field that belongs to the expected kind.
  ASSERT_EQ(cell.kind, c.kind);
  if (c.kind == LotusCell::Kind::None) return;
  EXPECT_EQ(cell.format, c.formatByte);
  switch (c.kind) {
    case LotusCell::Kind::Integer: EXPECT_EQ(cell.integer, c.number); break;
    case LotusCell::Kind::Number:
      // Exact equality is intended: rounding to the millisecond must give the very double nearest
      // to the time, such as 8.5 / 24, not one close to it.
      EXPECT_EQ(cell.number, c.number);
      // -0.0 == 0.0 holds, so the comparison above cannot see a lost sign. The sign is checked
      // apart, for NegativeZeroKeepsSign above all.
      EXPECT_EQ(std::signbit(cell.number), std::signbit(c.number));
      break;
    // Compared in hex so that a failure shows code page bytes such as 9B 8F legibly.
    case LotusCell::Kind::Label: EXPECT_EQ(Hex(cell.text), Hex(std::string_view(c.text))); break;
    case LotusCell::Kind::None: break;
  }
}

INSTANTIATE_TEST_SUITE_P(Lotus, CellPlan, testing::ValuesIn(kCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The column's type picks the error: NaN is ValueTooLarge in a numeric column but DateOutOfRange
// in a date column. 2958466 is one day past the value that LastDay accepts. The suite above runs
// under the name Lotus/CellPlan, so this plain TEST does not share its fixture.
TEST(CellPlan, ValuesNoFormatHoldsFail) {
  const struct {
    VarType type;
    double v;
    ErrorCode code;
  } cases[] = {
      {VarType::Numeric, kNaN, ErrorCode::ValueTooLarge},
      {VarType::Numeric, std::numeric_limits<double>::infinity(), ErrorCode::ValueTooLarge},
      {VarType::Numeric, -std::numeric_limits<double>::infinity(), ErrorCode::ValueTooLarge},
      {VarType::Date, kNaN, ErrorCode::DateOutOfRange},
      {VarType::Date, 2958466, ErrorCode::DateOutOfRange},  // 1 January 10000
      {VarType::Date, -1e12, ErrorCode::DateOutOfRange},
  };
  for (const auto& c : cases) {
    LotusCell cell;
    std::u32string scratch;
    EXPECT_EQ(PlanCell(kSymphonyFormat, c.type, Num(c.v), cell, scratch).code, c.code) << c.v;
  }
}

// Labels are cut at the format's limit in characters, never inside a character: 300 × "ü"
// (two bytes each in UTF-8) keeps 239 characters in Lotus files, 254 in Quattro Pro files.
TEST(LotusLabels, CutAtEachFormatsLimitOnCharacters) {
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "\xC3\xBC";
  // The limit applies to characters of the text, so the input is converted to host text first, as
  // a caller would pass it.
  umlauts = HostText(umlauts);
  const struct {
    const LotusFormat* format;
    size_t chars;
  } cases[] = {{&kLotus123Format, 239}, {&kSymphonyFormat, 239}, {&kQuattroProFormat, 254}};
  for (const auto& c : cases) {
    LotusCell cell;
    std::u32string scratch;
    // Used for three calls in a row on purpose: the first leaves 300 in cutFrom, so the 0 expected
    // after the second shows that PlanLabel() resets it.
    LabelChange change;
    PlanLabel(*c.format, umlauts, cell, scratch, &change);
    // 0x81 is ü in both DOS code pages, one byte for each character kept.
    EXPECT_EQ(cell.text, std::string(c.chars, '\x81')) << c.format->name;
    EXPECT_EQ(change.cutFrom, 300u) << "the length cut from, in characters";
    EXPECT_EQ(change.replaced, 0u);
    PlanLabel(*c.format, std::string(c.chars, 'a'), cell, scratch, &change);
    EXPECT_EQ(cell.text.size(), c.chars) << "a text at the limit stays whole";
    EXPECT_EQ(change.cutFrom, 0u);
    // One character over the limit is the smallest cut: cutFrom is then 240 for the Lotus formats
    // and 255 for Quattro Pro.
    PlanLabel(*c.format, std::string(c.chars + 1, 'a'), cell, scratch, &change);
    EXPECT_EQ(change.cutFrom, c.chars + 1) << "plain ASCII is cut alike";
  }
}

// What a label loses to the code page is counted, the cut part aside: '€' is in neither DOS
// page, 'ø' only in 850, and a NUL is written as '?' too.
TEST(LotusLabels, CharactersThePageLacksAreCounted) {
  // In the third case the euro sign is character 240, behind the 239 that are kept, so it is cut
  // off and not counted as replaced. In the last the replaced character is the NUL itself, so
  // firstReplaced is 0 there although replaced is 1.
  const struct {
    const LotusFormat* format;
    std::string text;
    size_t replaced;
    char32_t first;
  } cases[] = {
      {&kLotus123Format, "\xE2\x82\xAC \xC3\xB8 \xE2\x82\xAC", 2, 0x20AC},
      {&kQuattroProFormat, "\xC3\xB8 \xE2\x82\xAC", 2, 0xF8},
      {&kSymphonyFormat, std::string(239, 'a') + "\xE2\x82\xAC", 0, 0},
      {&kLotus123Format, std::string("a\0b", 3), 1, 0},
  };
  for (const auto& c : cases) {
    LotusCell cell;
    std::u32string scratch;
    LabelChange change;
    PlanLabel(*c.format, HostText(c.text), cell, scratch, &change);
    EXPECT_EQ(change.replaced, c.replaced) << c.format->name << " " << c.text;
    // Without a replacement there is no first one to compare. The count has to decide this,
    // because 0 is also a valid firstReplaced.
    if (c.replaced != 0) {
      EXPECT_EQ(change.firstReplaced, c.first) << c.text;
    }
  }
}

// The cut seen from the file: the label of the name comes first, then that of the record in row 1.
// The expected body starts with a literal of explicit length 6, because it has NULs inside.
TEST(LotusLabels, CutLabelInTheFile) {
  std::string file;
  ASSERT_TRUE(Write(0, {{"T", VarType::Text}}, {{Txt(std::string(300, 'z'))}}, &file).ok());
  const auto cells = Cells(Records(file));
  ASSERT_EQ(cells.size(), 2u);
  // format, address, prefix, 239 characters, NUL: 240 characters with the prefix.
  EXPECT_EQ(cells[1].body, std::string("\x7F\0\0\1\0'", 6) + std::string(239, 'z') + '\0');
}

// Limits, both sides: the columns in begin(), the rows (names + records) in record().
struct LimitCase {
  // The FormatCode, then the largest number of columns and of records that the writer must still
  // accept.
  int32_t code;
  size_t columns;
  uint32_t records;
};
// The names take row 0, so 2047 records fill 2048 rows and 8191 fill 8192. With 256 columns the
// last index is 255, which still fits the one-byte column of Quattro Pro.
const LimitCase kLimits[] = {{0, 256, 2047}, {15, 256, 8191}, {11, 256, 8191}};

// A full-width file must be written whole, and one more column must be refused by begin(), before
// any record is passed.
TEST(LotusLimits, ColumnsUpToTheLimit) {
  for (const auto& c : kLimits) {
    MemoryHost host;
    std::vector<Variable> vars(c.columns, Variable{"V", VarType::Numeric});
    auto writer = FindWriter(c.code)(host);
    ASSERT_TRUE(writer->begin(vars).ok()) << c.code;
    std::vector<Value> row(c.columns, Num(1));
    ASSERT_TRUE(writer->record(row, 0).ok());
    ASSERT_TRUE(writer->finish().ok());
    const auto cells = Cells(Records(host.sink.bytes));
    // One label for each name and one number for each value: 512 cells at 256 columns.
    ASSERT_EQ(cells.size(), 2 * c.columns);
    EXPECT_EQ(ColumnOf(cells.back()), c.columns - 1);

    vars.push_back({"W", VarType::Numeric});
    // The second attempt gets a host of its own, so the file already written to the first plays no
    // part in it.
    MemoryHost host2;
    const Status s = FindWriter(c.code)(host2)->begin(vars);
    EXPECT_EQ(s.code, ErrorCode::TooManyFields) << c.code;
    EXPECT_NE(s.message().find("257 columns"), std::string::npos) << s.message();
  }
}

// Fills the file to its last row, then tries one record more. The refusal must not spoil the file:
// finish() still succeeds, and neither RANGE nor the last cell shows the extra row.
TEST(LotusLimits, RowsUpToTheLimit) {
  for (const auto& c : kLimits) {
    MemoryHost host;
    auto writer = FindWriter(c.code)(host);
    ASSERT_TRUE(writer->begin(std::vector<Variable>{{"N", VarType::Numeric}}).ok());
    const std::vector<Value> row{Num(2.5)};
    // The index counts from 0, so the last record accepted has index c.records - 1 and the refused
    // one has c.records.
    for (uint32_t i = 0; i < c.records; ++i) ASSERT_TRUE(writer->record(row, i).ok()) << i;
    const Status over = writer->record(row, c.records);
    EXPECT_EQ(over.code, ErrorCode::TooManyRecords) << c.code;
    EXPECT_NE(over.message().find(std::to_string(c.records) + " records"), std::string::npos)
        << over.message();
    ASSERT_TRUE(writer->finish().ok());
    const auto recs = Records(host.sink.bytes);
    const auto* range = reinterpret_cast<const uint8_t*>(recs[1].body.data());
    // With the names in row 0, the index of the last row equals the number of records, 2047 for
    // WKS.
    EXPECT_EQ(le::GetU16(range + kRangeLastRowOffset), c.records);  // the last row written
    EXPECT_EQ(RowOf(Cells(recs).back()), c.records);
  }
}

// The titles are the first row (the field names in Paradox): what a format changes in them is
// one note for the file, and in strict mode the output is refused when it is opened.
TEST(TitleNotes, ReplacedAndCutTitleCharactersAreNotedOrRefused) {
  struct Case {
    int32_t code;
    std::string note;
  };
  // Š and € are in code page 1252, so a Win32 host hands them over, but in neither DOS page.
  const Case cases[] = {
      {0, "1 title cut to 239 characters, 2 characters of the titles replaced by '?'"},
      {11, "2 characters of the titles replaced by '?'"},  // wq1 labels hold 254
      {15, "1 title cut to 239 characters, 2 characters of the titles replaced by '?'"},
      {10, "1 title cut to 25 characters, 2 characters of the titles replaced by '?'"},
  };
  const std::vector<Variable> vars = {{HostText("\xC5\xA0um \xE2\x82\xAC"), VarType::Numeric},
                                      {std::string(245, 'n'), VarType::Numeric},
                                      {"plain", VarType::Numeric}};
  for (const Case& c : cases) {
    for (const bool strict : {false, true}) {
      MemoryHost host;
      host.notes.begin(vars, strict);
      auto writer = FindWriter(c.code)(host);
      const Status s = writer->begin(vars);
      if (strict) {
        EXPECT_EQ(s.code, ErrorCode::ValueChanged) << c.code;
        EXPECT_NE(s.message().find(c.note), std::string::npos) << s.message();
        continue;
      }
      ASSERT_TRUE(s.ok()) << c.code << ": " << s.message();
      const auto notes = host.notes.texts();
      ASSERT_EQ(notes.size(), 1u) << c.code;
      EXPECT_EQ(notes[0].variable, tblw::kFileNote);
      EXPECT_EQ(notes[0].text, c.note) << c.code;
    }
  }
}

// The message names the column and counts records from 1, so index 1 reads "record 2". 3e6 lies
// beyond 2958465, the last day that can be written. After the failure the writer must go on
// working.
TEST(LotusErrors, SayWhichColumnAndRecord) {
  MemoryHost host;
  auto writer = FindWriter(0)(host);
  ASSERT_TRUE(writer->begin(std::vector<Variable>{{"Amount", VarType::Numeric},
                                                  {"Due", VarType::Date}})
                  .ok());
  ASSERT_TRUE(writer->record(std::vector<Value>{Num(1), Num(2)}, 0).ok());
  const Status s = writer->record(std::vector<Value>{Num(1), Num(3e6)}, 1);
  EXPECT_EQ(s.code, ErrorCode::DateOutOfRange);
  EXPECT_NE(s.message().find("column Due, record 2"), std::string::npos) << s.message();
  // Nothing of the failed record reaches the file, not even its good first value.
  ASSERT_TRUE(writer->record(std::vector<Value>{Num(5), Num(4)}, 2).ok());
  ASSERT_TRUE(writer->finish().ok());
  // The record passed with index 2 lands in row 2, straight below the first one, so the failed
  // record leaves no gap. The row follows from the records accepted, not from the index given to
  // record().
  std::vector<std::pair<int, int>> at;
  for (const auto& c : Cells(Records(host.sink.bytes))) at.emplace_back(RowOf(c), ColumnOf(c));
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {1, 0},
                                                     {1, 1}, {2, 0}, {2, 1}};
  EXPECT_EQ(at, expected);
}

// A host whose scratch file or output fails: the writer passes the failure on.
class FailingHost : public MemoryHost {
 public:
  // Both switches start off, so the host behaves like MemoryHost until a test sets one. Set them
  // before begin(), which opens the scratch file.
  bool failScratch = false;
  bool failOutput = false;
  Status openScratch(std::unique_ptr<Scratch>& scratch) override {
    if (failScratch) return Status::Fail(ErrorCode::OpenFailed, "scratch");
    return MemoryHost::openScratch(scratch);
  }
  // The cast gives both branches of the conditional the common type Sink&. The broken sink is a
  // member, so the reference returned stays valid as long as the host does.
  Sink& output() override { return failOutput ? static_cast<Sink&>(broken) : sink; }
  struct BrokenSink : Sink {
    // Refuses each write, whatever its size, so the first one to reach the output fails.
    Status write(const void*, size_t) override { return Status::Fail(ErrorCode::DiskFull); }
  } broken;
};

// Shows where each failure comes out: a scratch file that cannot be opened stops begin(), while a
// full disk is reported by finish(). In both cases the host's own error code must arrive
// unchanged.
TEST(LotusErrors, HostFailuresPassThrough) {
  const std::vector<Variable> vars{{"N", VarType::Numeric}};
  {
    FailingHost host;
    host.failScratch = true;
    EXPECT_EQ(FindWriter(11)(host)->begin(vars).code, ErrorCode::OpenFailed);
  }
  {
    FailingHost host;
    host.failOutput = true;
    auto writer = FindWriter(11)(host);
    // begin() succeeds in spite of the broken output. The head of the file holds the last row and
    // the column widths, which are not known until the last record is in.
    ASSERT_TRUE(writer->begin(vars).ok());
    EXPECT_EQ(writer->finish().code, ErrorCode::DiskFull);
  }
}

}  // namespace
}  // namespace tblw::lotus
