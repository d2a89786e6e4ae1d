// The record builders against the published layouts, byte for byte.
#include "engine/lotus/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/lotus/hex.h"

namespace tblw::lotus {
namespace {

using lotus_test::Hex;
using lotus_test::Norm;

// One row of the table: the builder call to make and the exact bytes it must append. A builder
// gets a new row here, and RecordBytes picks it up without further code.
struct RecordCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters and digits.
  const char* name;
  std::function<void(le::Bytes&)> build;
  // Bytes in file order, grouped freely since Norm evens out the spacing. Numbers are
  // little-endian: column 0x0102 reads 0201.
  const char* hex;
};

// The expected bytes are written out from the layouts: u16 opcode, u16 length, body.
const RecordCase kCases[] = {
    {"BofWks", [](le::Bytes& b) { BofRecord(b, kBofWks); }, "00 00 02 00 04 04"},
    {"BofWrk", [](le::Bytes& b) { BofRecord(b, kBofWrk); }, "00 00 02 00 05 04"},
    {"BofWq1", [](le::Bytes& b) { BofRecord(b, kBofWq1); }, "00 00 02 00 20 51"},
    {"Eof", [](le::Bytes& b) { EofRecord(b); }, "01 00 00 00"},
    {"CalcMode", [](le::Bytes& b) { CalcModeRecord(b, kCalcModeAutomatic); }, "02 00 01 00 FF"},
    {"CalcOrder", [](le::Bytes& b) { CalcOrderRecord(b, kCalcOrderNatural); }, "03 00 01 00 00"},
    {"Range", [](le::Bytes& b) { RangeRecord(b, 0, 0, 3, 0x0801); },
     "06 00 08 00 0000 0000 0300 0108"},
    {"ColumnWidth", [](le::Bytes& b) { ColumnWidthRecord(b, 0x0102, 12); },
     "08 00 03 00 02 01 0C"},
    {"LabelFormat", [](le::Bytes& b) { LabelFormatRecord(b, kPrefixLeft); }, "29 00 01 00 27"},
    // 1.5 is 0x3FF8000000000000; 0.1 is 0x3FB999999999999A.
    {"NumberLotus",
     [](le::Bytes& b) { NumberRecord(b, CellAddress::Lotus, kFormatDateD1, 0x0102, 0x0304, 1.5); },
     "0E 00 0D 00 72 0201 0403 00 00 00 00 00 00 F8 3F"},
    {"NumberQuattro",
     [](le::Bytes& b) { NumberRecord(b, CellAddress::Quattro, kFormatGeneral, 0xFF, 0x0304, 0.1); },
     "0E 00 0D 00 71 FF 00 0403 9A 99 99 99 99 99 B9 3F"},
    {"IntegerNegative",
     [](le::Bytes& b) { IntegerRecord(b, CellAddress::Lotus, kFormatGeneral, 1, 2, -2); },
     "0D 00 07 00 71 0100 0200 FE FF"},
    {"IntegerQuattro",
     [](le::Bytes& b) { IntegerRecord(b, CellAddress::Quattro, kFormatGeneral, 7, 9, 32767); },
     "0D 00 07 00 71 07 00 0900 FF 7F"},
    // Lotus: prefix, text, NUL. Quattro Pro: prefix, length, text.
    {"LabelLotus",
     [](le::Bytes& b) {
       // Length 0x0A = 5 bytes of format, column and row, then prefix, three letters and the NUL.
       LabelRecord(b, CellAddress::Lotus, LabelText::NulTerminated, kFormatDefault, 2, 5,
                   kPrefixLeft, "abc");
     },
     "0F 00 0A 00 7F 0200 0500 27 61 62 63 00"},
    {"LabelQuattro",
     [](le::Bytes& b) {
       // Also 0x0A: the length byte 03 takes the room of the NUL.
       LabelRecord(b, CellAddress::Quattro, LabelText::LengthPrefixed, kFormatDefault, 2, 5,
                   kPrefixLeft, "abc");
     },
     "0F 00 0A 00 7F 02 00 0500 27 03 61 62 63"},
    {"LabelEmpty",
     [](le::Bytes& b) {
       // An empty text still has its prefix and NUL, so the length is 5 + 1 + 1 = 7.
       LabelRecord(b, CellAddress::Lotus, LabelText::NulTerminated, kFormatDefault, 0, 0,
                   kPrefixCentre, "");
     },
     "0F 00 07 00 7F 0000 0000 5E 00"},
    // A reader stops at the first NUL, so nothing after it is written.
    {"LabelLotusStopsAtNul",
     [](le::Bytes& b) {
       // The explicit size 5 keeps the NUL and "cd" in the string; built from the literal alone it
       // would end at "ab" and test nothing.
       LabelRecord(b, CellAddress::Lotus, LabelText::NulTerminated, kFormatDefault, 0, 0,
                   kPrefixRight, std::string("ab\0cd", 5));
     },
     "0F 00 09 00 7F 0000 0000 22 61 62 00"},
};

class RecordBytes : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordBytes, MatchLayout) {
  le::Bytes b;
  GetParam().build(b);
  EXPECT_EQ(Hex(b), Norm(GetParam().hex));
}

// Names each test after its row, as in Lotus/RecordBytes.MatchLayout/BofWks, so a failure points
// to the record concerned.
INSTANTIATE_TEST_SUITE_P(Lotus, RecordBytes, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The length prefix is a single byte, so 255 is the most it can state; of the 300 characters the
// last 45 are dropped.
TEST(LabelRecord, LengthPrefixedKeepsAtMost255Bytes) {
  le::Bytes b;
  LabelRecord(b, CellAddress::Quattro, LabelText::LengthPrefixed, kFormatDefault, 0, 0,
              kPrefixLeft, std::string(300, 'x'));
  // Stops the test on a wrong size, before the lines below index into the buffer.
  ASSERT_EQ(b.size(), kRecordHeaderLength + kCellHeaderLength + 2 + 255);
  // The record's own length must count the cut text, 5 + 2 + 255 = 262, or a reader would look for
  // the next record in the wrong place.
  EXPECT_EQ(le::GetU16(&b[2]), kCellHeaderLength + 2 + 255);
  // The byte after the prefix.
  EXPECT_EQ(b[kRecordHeaderLength + kCellHeaderLength + 1], 255);
}

// Records are built one after another in the same buffer, so a builder must neither clear it nor
// write its header at a fixed offset: EOF starts at byte 6 here.
TEST(Builders, AppendToWhatIsThere) {
  le::Bytes b;
  BofRecord(b, kBofWks);
  EofRecord(b);
  EXPECT_EQ(Hex(b), Norm("00 00 02 00 04 04 01 00 00 00"));
}

}  // namespace
}  // namespace tblw::lotus
