// The dBase II writer (FormatCode 5) at the byte level: what differs from dBase III.
#include <gtest/gtest.h>

#include <string>

#include "tests/dbase/dbase_test_support.h"
#include "tests/support/host_text.h"

namespace {

using namespace dbtest;
using tblw::ErrorCode;

constexpr int32_t kDbase2 = 5;

// Builds the 16 bytes of one field descriptor: the name padded with NULs to 11, the type, the
// width, a two-byte address with the low byte first, and the decimals. A name longer than 11
// characters would be cut by the resize, so the later bytes keep their offsets.
std::string Descriptor(const std::string& name, char type, uint8_t width, uint16_t address,
                       uint8_t decimals) {
  std::string d = name;
  d.resize(11, '\0');
  d += type;
  d += static_cast<char>(width);
  d += static_cast<char>(address & 0xFF);
  d += static_cast<char>(address >> 8);
  d += static_cast<char>(decimals);
  return d;
}

TEST(Dbase2, WholeFileMatchesTheLayout) {
  // The widths come from the widest cell: "-22.25" takes 6 characters, and the second name takes 6
  // bytes once its two-byte UTF-8 letter has become the single byte 0x81.
  const Output run = WriteTable(kDbase2, {NumVar("Amount"), TxtVar("Name"), DateVar("Born")},
                             {{Num(1.5), Txt("Ann"), Num(36526.0)},
                              {Num(-22.25), Txt(HostText("M\xc3\xbcller")), Miss()}},
                             {2026, 12, 22});
  ASSERT_TRUE(run.status.ok()) << run.status.message();

  std::string want;
  want += '\x02';
  // The length is passed explicitly because the NUL byte would otherwise end the literal early.
  want += std::string("\x02\x00", 2);  // records
  want += "\x0c\x16\x1a";              // MM DD YY: 12 22 26
  want += std::string("\x15\x00", 2);  // record length 1 + 6 + 6 + 8 = 21
  // Addresses count from the start of the record, whose byte 0 is the flag: 1, then 1 + 6 = 7,
  // then 7 + 6 = 13.
  want += Descriptor("AMOUNT", 'N', 6, 1, 2);
  want += Descriptor("NAME", 'C', 6, 7, 0);
  want += Descriptor("BORN", 'C', 8, 13, 0);  // no date type: YYYYMMDD as text
  want += '\x0d';
  // The header has a fixed size whatever the field count: 8 bytes, 32 slots of 16 and one
  // terminator make 521, so the records start there even with three fields.
  want.resize(521, '\0');
  // The leading blank is the record's flag byte. Numbers are padded on the left, texts on the
  // right, and a missing date is eight blanks.
  want += std::string(" ") + "  1.50" + "Ann   " + "20000101";
  want += std::string(" ") + "-22.25" + "M\x81ller" + "        ";
  want += '\x1a';
  EXPECT_EQ(Hex(run.bytes), Hex(want));
}

// 32 fields fill every descriptor slot; the terminator is then the header's last byte.
TEST(Dbase2, ThirtyTwoFieldsFillTheHeader) {
  // All the variables share one name, so the writer also has to make the field names distinct.
  const Output run = WriteTable(kDbase2, std::vector<Variable>(32, NumVar("n")),
                             {std::vector<Value>(32, Num(7))});
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  const Table t = ParseDbase2(run.bytes);
  ASSERT_EQ(t.fields.size(), 32u);
  EXPECT_EQ(t.fields[31].name, "N_31");
  EXPECT_EQ(static_cast<uint8_t>(run.bytes[520]), 0x0D);
  // The address sits 13 bytes into a descriptor, after name, type and width. Each "7" is one
  // character wide, so the last field starts at 1 + 31 = 32.
  EXPECT_EQ(U16(run.bytes, 8 + 16 * 31 + 13), 32);  // the last field's address
}

// dBase II numbers are at most 16 characters with 14 decimals.
TEST(Dbase2, NumberWidths) {
  struct Case {
    std::vector<double> values;
    int width, decimals;
    std::vector<std::string> cells;
  };
  // The sign, the leading zero and the point count towards the 16 characters: the negative
  // fraction keeps 16 - 3 = 13 decimals, the positive one 14.
  const Case cases[] = {
      {{1e15}, 16, 0, {"1000000000000000"}},
      {{1.5e-7}, 10, 8, {"0.00000015"}},
      {{-0.123456789012345}, 16, 13, {"-0.1234567890123"}},
      {{0.123456789012344}, 16, 14, {"0.12345678901234"}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Value>> rows;
    for (double v : c.values) rows.push_back({Num(v)});
    const Output run = WriteTable(kDbase2, {NumVar("n")}, rows);
    ASSERT_TRUE(run.status.ok()) << run.status.message();
    const Table t = ParseDbase2(run.bytes);
    EXPECT_EQ(t.fields[0].width, c.width) << c.cells[0];
    EXPECT_EQ(t.fields[0].decimals, c.decimals) << c.cells[0];
    EXPECT_EQ(t.cells[0][0], c.cells[0]);
  }
  // 1e16 needs 17 digits, one more than a field can hold.
  const Output big = WriteTable(kDbase2, {NumVar("n")}, {{Num(1e16)}});
  EXPECT_EQ(big.status.code, ErrorCode::ValueTooLarge);
  EXPECT_NE(big.status.detail.find("dBase II"), std::string::npos) << big.status.detail;
}

TEST(Dbase2, Limits) {
  struct Case {
    const char* why;
    size_t fields;
    size_t width;    // of each text
    size_t records;
    ErrorCode code;
  };
  // The record count is stored in two bytes, so 65,535 is the largest that fits.
  const Case cases[] = {
      {"32 fields", 32, 1, 1, ErrorCode::Ok},
      {"33 fields", 33, 1, 1, ErrorCode::TooManyFields},
      {"record of 1000 bytes", 9, 111, 1, ErrorCode::Ok},  // 1 + 9 * 111
      {"record of 1001 bytes", 10, 100, 1, ErrorCode::RecordTooLong},
      {"65,535 records", 1, 1, 65535, ErrorCode::Ok},
      {"65,536 records", 1, 1, 65536, ErrorCode::TooManyRecords},
  };
  for (const Case& c : cases) {
    const std::string text(c.width, 'w');
    const std::vector<std::vector<Value>> rows(c.records, std::vector<Value>(c.fields, Txt(text)));
    const Output run = WriteTable(kDbase2, std::vector<Variable>(c.fields, TxtVar("t")), rows);
    EXPECT_EQ(run.status.code, c.code) << c.why << ": " << run.status.message();
    if (c.code == ErrorCode::Ok) {
      const Table t = ParseDbase2(run.bytes);
      EXPECT_EQ(t.recordCount, c.records) << c.why;
      EXPECT_EQ(t.fields.size(), c.fields) << c.why;
    } else {
      // A refused table must produce no bytes at all, not a partial file.
      EXPECT_TRUE(run.bytes.empty()) << c.why;
    }
  }
}

TEST(Dbase2, DatesAsText) {
  // Day 2 is 1 January 1900, the half day in the second value is dropped, and a date given as text
  // is converted to the same eight digits.
  const Output run = WriteTable(kDbase2, {DateVar("d")},
                             {{Num(2)}, {Num(2958465.5)}, {Txt("2000-02-29")}, {Miss()}});
  ASSERT_TRUE(run.status.ok());
  const Table t = ParseDbase2(run.bytes);
  EXPECT_EQ(t.fields[0].type, 'C');
  EXPECT_EQ(t.fields[0].width, 8);
  const std::vector<std::vector<std::string>> want = {{"19000101"}, {"99991231"}, {"20000229"}, {"        "}};
  EXPECT_EQ(t.cells, want);
  // This day number falls before year 1, which the writer refuses.
  const Output bc = WriteTable(kDbase2, {DateVar("d")}, {{Num(-693596)}});
  EXPECT_EQ(bc.status.code, ErrorCode::DateOutOfRange);
}

}  // namespace
