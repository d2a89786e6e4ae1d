// The xls writer through an in-memory host: the sheet's layout, each kind of value, the shared
// formats and strings, the limits on both sides, determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/biff/xls_writer.h"
#include "engine/core/memory_host.h"
#include "tests/support/host_text.h"
#include "tests/xls/xls_test_support.h"

namespace {

using tblw::ErrorCode;
using tblw::Value;
using tblw::ValueKind;
using tblw::Variable;
using tblw::VarType;
using tblw::le::GetF64;
using tblw::le::GetU16;
using tblw::le::GetU32;

Value Num(double v) { return {ValueKind::Number, v, {}}; }
Value Txt(std::string_view t) { return {ValueKind::Text, 0.0, t}; }
Value Miss() { return {}; }

// isText tells which of number and text was filled; xf is a position in Workbook::xfFormats.
struct Cell {
  bool isText = false;
  uint16_t xf = 0;
  double number = 0;
  std::u16string text;
};

// A written workbook taken apart: its records, strings, cells and formats.
struct Workbook {
  std::string file;
  std::vector<xlstest::Record> records;
  std::vector<std::u16string> strings;
  uint32_t sstTotal = 0;
  // Keyed by row and column from 0. Row 0 is the names row, so the record with index r is in row r
  // + 1.
  std::map<std::pair<int, int>, Cell> cells;
  std::map<uint16_t, std::u16string> formats;
  std::vector<uint16_t> xfFormats;  // the number format of each XF
  uint32_t dimRows = 0, dimColumns = 0;
  uint32_t sheetOffset = 0;
  std::string stream;
};

// Goes through the records once and resolves text cells on the way, which works because the string
// table stands among the globals, ahead of the sheet's cells. Records it has no use for, CONTINUE
// among them, are passed over.
Workbook Parse(const std::string& file) {
  Workbook wb;
  wb.file = file;
  wb.stream = xlstest::ReadCfbStream(file, u"Workbook");
  wb.records = xlstest::SplitRecords(wb.stream);
  for (size_t i = 0; i < wb.records.size(); ++i) {
    const auto& r = wb.records[i];
    const uint8_t* d = r.data.data();
    switch (r.id) {
      case 0x00FC: {
        uint32_t unique = 0;
        // ReadSst takes the index and not the record, since the strings may run on into the
        // CONTINUE records behind it.
        wb.strings = xlstest::ReadSst(wb.records, i, &wb.sstTotal, &unique);
        break;
      }
      case 0x041E: {
        std::u16string s;
        const uint16_t n = GetU16(d + 2);
        // Takes one byte per character from behind the id, the count and the flags byte, so it
        // reads compressed format codes only.
        for (uint16_t k = 0; k < n; ++k) s += char16_t(d[5 + k]);
        wb.formats[GetU16(d)] = s;
        break;
      }
      case 0x00E0:
        // The order matters: the position in this list is the XF number that cells refer to.
        wb.xfFormats.push_back(GetU16(d + 2));
        break;
      case 0x0085:
        wb.sheetOffset = GetU32(d);
        break;
      case 0x0200:
        // Both are exclusive ends, so with the first row and column at 0 they equal the number of
        // rows and columns.
        wb.dimRows = GetU32(d + 4);
        wb.dimColumns = GetU16(d + 10);
        break;
      case 0x0203: {
        Cell c;
        c.xf = GetU16(d + 4);
        c.number = GetF64(d + 6);
        // emplace reports false for a place already taken, so a cell written twice fails the test.
        EXPECT_TRUE(wb.cells.emplace(std::pair<int, int>(GetU16(d), GetU16(d + 2)), c).second);
        break;
      }
      case 0x00FD: {
        Cell c;
        c.isText = true;
        c.xf = GetU16(d + 4);
        const uint32_t index = GetU32(d + 6);
        // EXPECT does not leave the function, so the index is tested again before it is used.
        EXPECT_LT(index, wb.strings.size());
        if (index < wb.strings.size()) c.text = wb.strings[index];
        EXPECT_TRUE(wb.cells.emplace(std::pair<int, int>(GetU16(d), GetU16(d + 2)), c).second);
        break;
      }
      default:
        break;
    }
  }
  return wb;
}

// host is declared before writer because members are built in that order and destroyed in reverse:
// the writer is made from the host and goes before it. begin() runs in the constructor, so a
// Session suits only tests whose variables are accepted.
struct Session {
  tblw::MemoryHost host;
  std::unique_ptr<tblw::Writer> writer;
  explicit Session(const std::vector<Variable>& vars) : writer(tblw::MakeXlsWriter(host)) {
    EXPECT_TRUE(writer->begin(vars).ok());
  }
  // index counts records from 0, while the messages count them from 1.
  tblw::Status add(const std::vector<Value>& values, uint64_t index) {
    return writer->record(values, index);
  }
  Workbook finish() {
    EXPECT_TRUE(writer->finish().ok());
    return Parse(host.sink.bytes);
  }
};

std::u16string U16(std::u32string_view s) {
  std::u16string out;
  for (char32_t c : s) {
    if (c > 0xFFFF) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

TEST(XlsWriter, RegisteredAsFormatSeven) {
  EXPECT_EQ(tblw::FindWriter(7), &tblw::MakeXlsWriter);
}

TEST(XlsWriter, NamesRowThenOneRowPerRecord) {
  Session run({{"AMOUNT", VarType::Numeric, 0, 15},
           {"NAME", VarType::Text, 255, 0},
           {"", VarType::Text, 255, 0},  // no name: no cell
           {"WHEN", VarType::Date, 0, 15}});
  const std::string muller = HostText("M\xC3\xBCller");
  const std::string beyondLatin1 = HostText("\xC5\x92 \xE2\x82\xAC");  // Œ €, 16-bit in BIFF
  ASSERT_TRUE(run.add({Num(-1.25), Txt(muller), Txt("x"), Num(36585)}, 0).ok());
  ASSERT_TRUE(run.add({Miss(), Txt(""), Miss(), Miss()}, 1).ok());
  ASSERT_TRUE(run.add({Txt("n/a"), Num(7), Txt(beyondLatin1), Txt("soon")}, 2).ok());
  const Workbook wb = run.finish();

  struct Expect {
    int row, col;
    bool isText;
    double number;
    std::u32string text;
    uint16_t xf;
  };
  // XF 15 is the general format and 16 the date format. The unnamed third variable has no cell at
  // 0,2, but its values still go to column 2.
  const Expect expected[] = {
      {0, 0, true, 0, U"AMOUNT", 15},
      {0, 1, true, 0, U"NAME", 15},
      {0, 3, true, 0, U"WHEN", 15},
      {1, 0, false, -1.25, U"", 15},
      {1, 1, true, 0, U"M\u00FCller", 15},
      {1, 2, true, 0, U"x", 15},
      {1, 3, false, 36585, U"", 16},
      // Record 2 is all missing or empty: no cells at all.
      {3, 0, true, 0, U"n/a", 15},  // a text in a numeric column is a text cell
      {3, 1, false, 7, U"", 15},     // a number in a text column is a number cell
      {3, 2, true, 0, U"\u0152 \u20AC", 15},
      {3, 3, true, 0, U"soon", 15},
  };
  // The loop looks up only the cells listed; the count is what catches an extra one, such as a
  // blank in the empty row 2.
  EXPECT_EQ(wb.cells.size(), std::size(expected));
  for (const Expect& e : expected) {
    auto it = wb.cells.find({e.row, e.col});
    ASSERT_NE(it, wb.cells.end()) << e.row << "," << e.col;
    EXPECT_EQ(it->second.isText, e.isText) << e.row << "," << e.col;
    EXPECT_EQ(it->second.xf, e.xf) << e.row << "," << e.col;
    if (e.isText) {
      EXPECT_EQ(it->second.text, U16(e.text)) << e.row << "," << e.col;
    } else {
      EXPECT_EQ(it->second.number, e.number) << e.row << "," << e.col;
    }
  }
  // Rows 0 to 3, the empty row 2 included: a record without cells still takes up its row.
  EXPECT_EQ(wb.dimRows, 4u);
  EXPECT_EQ(wb.dimColumns, 4u);
}

TEST(XlsWriter, StreamStructure) {
  Session run({{"A", VarType::Numeric, 0, 15}});
  ASSERT_TRUE(run.add({Num(1)}, 0).ok());
  const Workbook wb = run.finish();
  std::vector<uint16_t> ids;
  for (const auto& r : wb.records) ids.push_back(r.id);
  // Globals, then the sheet.
  const std::vector<uint16_t> expected = {
      0x0809, 0x0042, 0x003D, 0x0022, 0x0031, 0x0031, 0x0031, 0x0031, 0x041E, 0x041E,
      0x041E, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0,
      0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0, 0x00E0,
      0x0293, 0x0085,
      0x00FC, 0x000A, 0x0809, 0x0200, 0x00FD, 0x0203, 0x023E, 0x000A};
  // Pins the order as well as the set of records. Cells name an XF by its position, so one more in
  // front would shift their formats.
  EXPECT_EQ(ids, expected);
  // BOUNDSHEET points at the sheet's BOF.
  ASSERT_LT(wb.sheetOffset + 8u, wb.stream.size());
  const auto* p = reinterpret_cast<const uint8_t*>(wb.stream.data()) + wb.sheetOffset;
  EXPECT_EQ(GetU16(p), 0x0809);
  // Behind the four header bytes and the two-byte version stands the kind of substream: 0x0010 for
  // a worksheet, where the globals' BOF has 0x0005.
  EXPECT_EQ(GetU16(p + 6), 0x0010);
  EXPECT_EQ(wb.formats.at(164), u"yyyy-mm-dd");
  EXPECT_EQ(wb.formats.at(165), u"yyyy-mm-dd hh:mm:ss");
  ASSERT_EQ(wb.xfFormats.size(), 19u);
  // XF 15 is for general cells, 16 for dates, 17 for dates with a time and 18 for times alone; the
  // Dates test relies on these numbers.
  EXPECT_EQ(wb.xfFormats[15], 0);
  EXPECT_EQ(wb.xfFormats[16], 164);
  EXPECT_EQ(wb.xfFormats[17], 165);
  EXPECT_EQ(wb.xfFormats[18], 166);
}

TEST(XlsWriter, Dates) {
  struct Case {
    const char* name;
    double value;  // days since 30 December 1899
    bool isText;
    // -1 is no serial but a mark: such a case is compared within a tolerance below instead of
    // exactly.
    double serial;
    std::u32string text;
    uint16_t xf;
  };
  // Before 1 March 1900 the serial is one less than the value, as xls counts a 29 February 1900:
  // value 60 gives 59, value 61 stays 61. Values from 0 up to 1 are times alone. On 31 December
  // 1899 and in 1850 there is no serial and the cell is a text, so 1.75 becomes 1899-12-31
  // 18:00:00.
  const Case cases[] = {
      {"1 January 1900 is serial 1", 2, false, 1, U"", 16},
      {"28 February 1900 is serial 59", 60, false, 59, U"", 16},
      {"1 March 1900 is serial 61 (60 is the leap day that never was)", 61, false, 61, U"", 16},
      {"29 February 2000", 36585, false, 36585, U"", 16},
      {"31 December 9999", 2958465, false, 2958465, U"", 16},
      {"a time of day takes the date-time format", 36585.75, false, 36585.75, U"", 17},
      {"a time before March 1900 keeps its fraction", 2.5, false, 1.5, U"", 17},
      {"31 December 1899 has no serial: ISO text", 1, true, 0, U"1899-12-31", 15},
      {"a time of day alone is its fraction under the time format", 0.75, false, 0.75, U"", 18},
      {"midnight alone (and 30 December 1899, the same value)", 0, false, 0, U"", 18},
      {"a time that rounds up to midnight", 1 - 1e-10, false, 0, U"", 18},
      {"with a time of day", 1.75, true, 0, U"1899-12-31 18:00:00", 15},
      {"rounded to the millisecond", 36526 + 1.0 / 86400 - 3e-10, false, -1, U"", 17},
      {"with milliseconds", -18095 + 0.5 + 0.25 / 86400, true, 0, U"1850-06-15 12:00:00.250", 15},
  };
  // One Date variable per case, so a single record carries the whole table and case i is read back
  // from row 1, column i.
  std::vector<Variable> vars;
  std::vector<Value> values;
  for (const Case& c : cases) {
    vars.push_back({"D", VarType::Date, 0, 15});
    values.push_back(Num(c.value));
  }
  Session run(vars);
  ASSERT_TRUE(run.add(values, 0).ok());
  const Workbook wb = run.finish();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    auto it = wb.cells.find({1, static_cast<int>(i)});
    if (c.serial == -1) {  // noise below the millisecond, as a toolkit day number leaves it
      ASSERT_NE(it, wb.cells.end()) << c.name;
      EXPECT_EQ(it->second.xf, c.xf) << c.name;
      // The 3e-10 days taken off are about 26 microseconds, far over the tolerance of one
      // microsecond, so an unrounded value would fail. An exact comparison would be too strict:
      // near 36526 neighbouring doubles lie about 0.6 microseconds apart.
      EXPECT_NEAR((it->second.number - 36526) * 86400, 1.0, 1e-6) << c.name;
      continue;
    }
    ASSERT_NE(it, wb.cells.end()) << c.name;
    EXPECT_EQ(it->second.isText, c.isText) << c.name;
    EXPECT_EQ(it->second.xf, c.xf) << c.name;
    if (c.isText) {
      EXPECT_EQ(it->second.text, U16(c.text)) << c.name;
    } else {
      EXPECT_EQ(it->second.number, c.serial) << c.name;
    }
  }
}

TEST(XlsWriter, RepeatedTextsShareOneString) {
  Session run({{"T", VarType::Text, 255, 0}, {"U", VarType::Text, 255, 0}});
  for (uint64_t r = 0; r < 100; ++r) {
    ASSERT_TRUE(run.add({Txt(r % 2 ? "odd" : "even"), Txt("T")}, r).ok());
  }
  const Workbook wb = run.finish();
  // "T" (a name and a value), "U", "even", "odd".
  EXPECT_EQ(wb.strings.size(), 4u);
  // Counts uses, not strings: two names and 100 records of two texts make 202.
  EXPECT_EQ(wb.sstTotal, 202u);
  EXPECT_EQ(wb.cells.at({100, 0}).text, u"odd");
  EXPECT_EQ(wb.cells.at({100, 1}).text, u"T");
}

TEST(XlsWriter, ColumnLimit) {
  for (size_t n : {256u, 257u}) {
    tblw::MemoryHost host;
    // Made without Session, whose constructor would report the refused begin() for 257 columns as
    // a failure.
    auto w = tblw::MakeXlsWriter(host);
    std::vector<Variable> vars(n, Variable{"C", VarType::Numeric, 0, 15});
    const tblw::Status s = w->begin(vars);
    if (n == 256) {
      ASSERT_TRUE(s.ok()) << s.message();
      std::vector<Value> values(n, Num(1));
      ASSERT_TRUE(w->record(values, 0).ok());
      ASSERT_TRUE(w->finish().ok());
      const Workbook wb = Parse(host.sink.bytes);
      EXPECT_EQ(wb.dimColumns, 256u);
      EXPECT_EQ(wb.cells.at({1, 255}).number, 1);
    } else {
      EXPECT_EQ(s.code, ErrorCode::TooManyFields);
      EXPECT_NE(s.message().find("257"), std::string::npos) << s.message();
    }
  }
}

TEST(XlsWriter, RowLimit) {
  Session run({{"N", VarType::Numeric, 0, 15}});
  for (uint64_t r = 0; r < tblw::kXlsMaxRecords; ++r) {
    ASSERT_TRUE(run.add({Num(static_cast<double>(r))}, r).ok()) << r;
  }
  // Index 65,535 is the first one refused: it is record 65,536 counted from 1, and below the names
  // row it would need a 65,537th row.
  const tblw::Status s = run.add({Num(0)}, tblw::kXlsMaxRecords);
  EXPECT_EQ(s.code, ErrorCode::TooManyRecords);
  EXPECT_NE(s.message().find("65536"), std::string::npos) << s.message();
  // The file still completes with every record accepted: 65,536 rows.
  const Workbook wb = run.finish();
  EXPECT_EQ(wb.dimRows, 65536u);
  EXPECT_EQ(wb.cells.at({65535, 0}).number, 65534);
}

TEST(XlsWriter, TextLimitCountsCharactersNotBytes) {
  std::string latin(32767, 'a');
  std::string twoByte;
  for (int i = 0; i < 32767; ++i) twoByte += "\xC3\xA9";  // é: 65,534 bytes of UTF-8
  std::string pairs;
  for (int i = 0; i < 16384; ++i) pairs += "\xF0\x9F\x98\x80";  // 32,768 UTF-16 units
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  std::vector<Case> cases = {
      {"32,767 characters", latin, true},
      {"32,768 characters", latin + "a", false},
      {"32,767 two-byte characters", HostText(twoByte), true},
  };
  // A host in an ANSI code page has no character beyond U+FFFF to hand over.
  if (GsHostTextIsUtf8()) cases.push_back({"surrogate pairs count twice", pairs, false});
  for (const Case& c : cases) {
    Session run({{"T", VarType::Text, 255, 0}});
    const tblw::Status s = run.add({Txt(c.text)}, 0);
    if (c.ok) {
      ASSERT_TRUE(s.ok()) << c.name << ": " << s.message();
      const Workbook wb = run.finish();
      // The size is in UTF-16 units, the measure of the limit, so both accepted texts give 32,767
      // although one has twice the bytes.
      EXPECT_EQ(wb.cells.at({1, 0}).text.size(), 32767u) << c.name;
    } else {
      EXPECT_EQ(s.code, ErrorCode::TextTooLong) << c.name;
      EXPECT_NE(s.message().find("column T, record 1"), std::string::npos) << s.message();
    }
  }
}

TEST(XlsWriter, UnwritableValuesFailTheRecordAndLeaveNoCell) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    VarType type;
    double value;
    ErrorCode code;
  };
  // 2958466 is one day past 31 December 9999, the last day that fits. An infinity is ValueTooLarge
  // in a numeric column but DateOutOfRange in a date column.
  const Case cases[] = {
      {"infinity", VarType::Numeric, inf, ErrorCode::ValueTooLarge},
      {"NaN", VarType::Numeric, std::nan(""), ErrorCode::ValueTooLarge},
      {"a date after 9999", VarType::Date, 2958466, ErrorCode::DateOutOfRange},
      {"a date that is not a number", VarType::Date, -inf, ErrorCode::DateOutOfRange},
  };
  for (const Case& c : cases) {
    Session run({{"OK", VarType::Text, 255, 0}, {"BAD", c.type, 0, 15}});
    // 40000 is good both as a number and as a date, so this record is accepted whichever type BAD
    // has.
    ASSERT_TRUE(run.add({Txt("first"), Num(40000)}, 0).ok());
    // The good text comes first in the record, so the checks below show that a later bad value
    // keeps the earlier column out too: no cell in row 2, and "second" not in the string table.
    const tblw::Status s = run.add({Txt("second"), Num(c.value)}, 1);
    EXPECT_EQ(s.code, c.code) << c.name;
    EXPECT_NE(s.message().find("column BAD, record 2"), std::string::npos) << s.message();
    const Workbook wb = run.finish();
    EXPECT_EQ(wb.cells.count({2, 0}), 0u) << c.name;
    EXPECT_EQ(wb.strings.size(), 3u) << c.name;  // OK, BAD, first
  }
}

TEST(XlsWriter, MissingNamesAreNamedByColumnLetterInMessages) {
  std::vector<Variable> vars(28, Variable{"", VarType::Numeric, 0, 15});
  Session run(vars);
  std::vector<Value> values(28, Num(1));
  // Index 27 comes after the 26 letters A to Z and AA, hence AB.
  values[27] = Num(std::nan(""));
  const tblw::Status s = run.add(values, 0);
  EXPECT_NE(s.message().find("column AB, record 1"), std::string::npos) << s.message();
}

TEST(XlsWriter, StreamOnBothSidesOfTheMiniStreamCutoff) {
  // The stream grows by one byte per character of a compressed text: find the texts that make
  // it 4,095 and 4,096 bytes long.
  auto write = [](size_t length) {
    Session run({{"T", VarType::Text, 255, 0}});
    const std::string text(length, 'q');
    EXPECT_TRUE(run.add({Txt(text)}, 0).ok());
    return run.finish();
  };
  // The stream's size with one character. Each further character adds one byte, so a text of 1 +
  // target - base characters reaches the target.
  const size_t base = write(1).stream.size();
  // Keeps target - base from wrapping, as both are unsigned.
  ASSERT_LT(base, 4000u);
  for (size_t target : {4095u, 4096u}) {
    const Workbook wb = write(1 + target - base);
    EXPECT_EQ(wb.stream.size(), target);
    EXPECT_EQ(wb.cells.at({1, 0}).text.size(), 1 + target - base);
    // 5 sectors for the mini stream's header, FAT, directory, MiniFAT and 8 sectors of data;
    // the regular layout has 8 stream sectors, directory and FAT.
    EXPECT_EQ(wb.file.size(), target < 4096 ? 512u * 12 : 512u * 11);
  }
}

// A time stamp or uninitialised padding in the file could show up here. The export driver's stream
// command relies on this too, as it measures a length with one writer and then writes it with
// another.
TEST(XlsWriter, SameInputSameBytes) {
  auto write = []() {
    Session run({{"A", VarType::Date, 0, 15}, {"B", VarType::Text, 255, 0}});
    EXPECT_TRUE(run.add({Num(40000.5), Txt("x")}, 0).ok());
    EXPECT_TRUE(run.writer->finish().ok());
    return run.host.sink.bytes;
  };
  EXPECT_EQ(write(), write());
}

}  // namespace
