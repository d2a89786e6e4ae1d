// The BIFF8 record builders at the byte level, against the record layouts of the published
// format description (each expected string written out by hand from it).
#include <gtest/gtest.h>

#include <string>

#include "engine/biff/cells.h"
#include "engine/biff/globals.h"
#include "engine/biff/sst.h"
#include "engine/biff/strings.h"
#include "engine/core/memory_host.h"
#include "tests/xls/xls_test_support.h"

namespace {

using namespace tblw::biff;
using tblw::le::Bytes;
using xlstest::Hex;

BiffText Text(std::u32string_view s) {
  BiffText t;
  EncodeBiffText(s, t);
  return t;
}

// Works out the expected units apart from EncodeBiffText, so a wrong split there cannot hide.
// U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its lower ten, 0x200, give
// DE00.
std::u16string Utf16(std::u32string_view s) {
  std::u16string out;
  for (char32_t c : s) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

TEST(XlsRecords, FixedRecords) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*build)(Bytes&);
    const char* hex;
  };
  // Each string starts with the record's id and data length, low byte first: 22 00 02 00 is id
  // 0x0022 with two bytes. DIMENSIONS stores exclusive ends, so a sheet down to row 65536 and
  // column IV needs 65536 in four bytes, 00 00 01 00, and 256 in two, 00 01.
  const Case cases[] = {
      {"BOF globals", [](Bytes& b) { PutBof(b, bof::kGlobals); },
       "09 08 10 00 00 06 05 00 BB 0D CC 07 00 00 00 00 06 00 00 00"},
      {"BOF worksheet", [](Bytes& b) { PutBof(b, bof::kWorksheet); },
       "09 08 10 00 00 06 10 00 BB 0D CC 07 00 00 00 00 06 00 00 00"},
      {"EOF", [](Bytes& b) { PutEof(b); }, "0A 00 00 00"},
      {"CODEPAGE 1200", [](Bytes& b) { PutCodepage(b); }, "42 00 02 00 B0 04"},
      {"DATEMODE 1900", [](Bytes& b) { PutDatemode(b); }, "22 00 02 00 00 00"},
      {"WINDOW1", [](Bytes& b) { PutWindow1(b); },
       "3D 00 12 00 00 00 00 00 00 30 00 20 38 00 00 00 00 00 01 00 58 02"},
      {"STYLE Normal", [](Bytes& b) { PutNormalStyle(b); }, "93 02 04 00 00 80 00 FF"},
      {"DIMENSIONS A1:C5", [](Bytes& b) { PutDimensions(b, 0, 5, 0, 3); },
       "00 02 0E 00 00 00 00 00 05 00 00 00 00 00 03 00 00 00"},
      {"DIMENSIONS last row 65536, column IV",
       [](Bytes& b) { PutDimensions(b, 0, 65536, 0, 256); },
       "00 02 0E 00 00 00 00 00 00 00 01 00 00 00 00 01 00 00"},
      {"NUMBER 1.5 at C2", [](Bytes& b) { PutNumber(b, 1, 2, 15, 1.5); },
       "03 02 0E 00 01 00 02 00 0F 00 00 00 00 00 00 00 F8 3F"},
      // 0.1 is 0x3FB999999999999A: every byte of the double pinned.
      {"NUMBER 0.1", [](Bytes& b) { PutNumber(b, 0x0102, 0x00FF, 16, 0.1); },
       "03 02 0E 00 02 01 FF 00 10 00 9A 99 99 99 99 99 B9 3F"},
      {"NUMBER -36526.75", [](Bytes& b) { PutNumber(b, 65535, 0, 17, -36526.75); },
       "03 02 0E 00 FF FF 00 00 11 00 00 00 00 00 D8 D5 E1 C0"},
      {"LABELSST", [](Bytes& b) { PutLabelSst(b, 0x0102, 3, 15, 0x00010203); },
       "FD 00 0A 00 02 01 03 00 0F 00 03 02 01 00"},
      {"WINDOW2", [](Bytes& b) { PutWindow2(b); },
       "3E 02 12 00 B6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
      {"XF Normal style", [](Bytes& b) { PutStyleXf(b, 0, true); },
       "E0 00 14 00 00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
      {"XF other style", [](Bytes& b) { PutStyleXf(b, 0, false); },
       "E0 00 14 00 00 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20"},
      {"XF general cells", [](Bytes& b) { PutCellXf(b, 0); },
       "E0 00 14 00 00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
      {"XF date cells (format 164)", [](Bytes& b) { PutCellXf(b, 164); },
       "E0 00 14 00 00 00 A4 00 01 00 20 00 00 04 00 00 00 00 00 00 00 00 C0 20"},
      {"FONT Arial 10pt", [](Bytes& b) { PutFont(b, 200, Text(U"Arial")); },
       "31 00 15 00 C8 00 00 00 FF 7F 90 01 00 00 00 00 00 00 05 00 41 72 69 61 6C"},
      {"FORMAT 164", [](Bytes& b) { PutFormat(b, 164, Text(U"yyyy-mm-dd")); },
       "1E 04 0F 00 A4 00 0A 00 00 79 79 79 79 2D 6D 6D 2D 64 64"},
  };
  for (const Case& c : cases) {
    Bytes b;
    c.build(b);
    EXPECT_EQ(Hex(b), c.hex) << c.name;
  }
}

TEST(XlsRecords, BoundsheetReturnsItsOffsetField) {
  Bytes b = {0xAA};  // records are appended, never written from the start
  // The result is a position in the whole buffer, not in the record: the one byte already there
  // plus the four-byte record header gives 5.
  const size_t field = PutBoundsheet(b, Text(U"Sheet1"));
  EXPECT_EQ(field, 5u);
  // The offset is set over the bytes reserved for it, which leaves the buffer's length as it was.
  tblw::le::SetU32(b, field, 0x00012345);
  EXPECT_EQ(Hex(b), "AA 85 00 0E 00 45 23 01 00 00 00 06 00 53 68 65 65 74 31");
}

TEST(XlsRecords, StringEncoding) {
  struct Case {
    const char* name;
    std::u32string text;
    // Counts UTF-16 code units, neither characters nor bytes: U+1F600 is one character, two units
    // and four bytes.
    size_t units;
    // One flag covers the whole string, so a single character above U+00FF doubles the bytes of
    // the others too: beside U+0100 the letter a becomes 61 00.
    bool wide;
    const char* hex;
  };
  const Case cases[] = {
      {"ASCII", U"ab", 2, false, "61 62"},
      {"Latin-1 stays compressed", U"M\u00FCller", 6, false, "4D FC 6C 6C 65 72"},
      {"U+00FF is the last compressed", U"\u00FF", 1, false, "FF"},
      {"one character past Latin-1 widens all", U"a\u0100", 2, true, "61 00 00 01"},
      {"Greek", U"\u03A9", 1, true, "A9 03"},
      {"CJK", U"\u6771\u4EAC", 2, true, "71 67 AC 4E"},
      {"above U+FFFF: a surrogate pair, two units", U"\U0001F600", 2, true, "3D D8 00 DE"},
  };
  for (const Case& c : cases) {
    const BiffText t = Text(c.text);
    EXPECT_EQ(t.units, c.units) << c.name;
    EXPECT_EQ(t.wide, c.wide) << c.name;
    EXPECT_EQ(Hex(t.bytes), c.hex) << c.name;
  }
  Bytes b;
  // In front of the characters the unit count takes two bytes and the wide flag one: 01 00, then
  // 01, then A9 03.
  PutXLUnicodeString(b, Text(U"\u03A9"));
  EXPECT_EQ(Hex(b), "01 00 01 A9 03");
}

// One SST built from `strings`, its records split apart.
struct BuiltSst {
  std::vector<xlstest::Record> records;
  // What the builder reports, kept beside the real bytes so that the tests can compare the two.
  uint64_t size = 0;
  std::string bytes;
};
// Adding a string does not count as using it: `references` sets the total in the table's first
// four bytes, the strings themselves the unique count after it. The checks are EXPECT, as a
// function that returns a value cannot hold an ASSERT.
BuiltSst Build(const std::vector<std::u32string>& strings, int references) {
  tblw::MemorySink overflow;
  SstBuilder sst(overflow);
  for (const auto& s : strings) EXPECT_TRUE(sst.add(Text(s)).ok());
  for (int i = 0; i < references; ++i) sst.addReference();
  sst.close();
  BuiltSst out;
  out.size = sst.size();
  // The table comes in three pieces, and only this order restores the stream: the head, what the
  // builder passed on to the sink, then the tail.
  out.bytes.assign(sst.head().begin(), sst.head().end());
  out.bytes += overflow.bytes;
  out.bytes.append(sst.tail().begin(), sst.tail().end());
  out.records = xlstest::SplitRecords(out.bytes);
  return out;
}

TEST(XlsSst, SmallTableIsOneRecord) {
  const BuiltSst t = Build({U"ab", U"\u03A9"}, 3);
  // The length 0x12 is 18: eight bytes of counts, then two strings of three header bytes and two
  // character bytes each.
  EXPECT_EQ(Hex(t.bytes), "FC 00 12 00 03 00 00 00 02 00 00 00 02 00 00 61 62 01 00 01 A9 03");
  EXPECT_EQ(t.size, t.bytes.size());
}

// A first string fills the SST record up to `room` bytes before its end; the second string
// then meets the boundary.
TEST(XlsSst, StringsMeetingTheRecordBoundary) {
  struct Case {
    const char* name;
    // Bytes still free in the SST record when the second string arrives.
    size_t room;
    std::u32string second;
    size_t sstLength;          // data bytes of the SST record
    const char* continueHex;   // the whole CONTINUE record
  };
  // With room 4 the three header bytes and '0' go in; the other nine characters follow a new flags
  // byte, which makes ten, 0A. With room 3 no character would fit behind the header, so the three
  // bytes stay unused and the record ends at 8224 - 3 = 8221.
  const Case cases[] = {
      {"compressed: header and one character fit, the rest restarts with flags 00", 4,
       U"0123456789", 8224, "3C 00 0A 00 00 31 32 33 34 35 36 37 38 39"},
      {"compressed: header without a character moves on whole", 3, U"01", 8221,
       "3C 00 05 00 02 00 00 30 31"},
      {"UTF-16: no room for header and one unit, moves on whole", 4, U"\u03A9\u03A9", 8220,
       "3C 00 07 00 02 00 01 A9 03 A9 03"},
      {"UTF-16: header and one unit, the rest restarts with flags 01", 5, U"\u03A9\u03B1", 8224,
       "3C 00 03 00 01 B1 03"},
      {"UTF-16: a unit never split over the odd byte left", 6, U"\u03A9\u03B1", 8223,
       "3C 00 03 00 01 B1 03"},
      {"empty string: its header alone fits", 3, U"", 8224, nullptr},
      // U+1F600 is the surrogate pair D83D DE00: readers decode each record's part of a
      // string alone, so a pair never parts.
      {"pair: header and half a pair move on whole", 5, U"\U0001F600\U0001F600", 8219,
       "3C 00 0B 00 04 00 01 3D D8 00 DE 3D D8 00 DE"},
      {"pair: header and three bytes move on whole", 6, U"\U0001F600\U0001F600", 8218,
       "3C 00 0B 00 04 00 01 3D D8 00 DE 3D D8 00 DE"},
      {"pair: header and one pair, the next restarts", 7, U"\U0001F600\U0001F600", 8224,
       "3C 00 05 00 01 3D D8 00 DE"},
      {"pair: one pair and half the next, which restarts whole", 9,
       U"\U0001F600\U0001F600", 8222, "3C 00 05 00 01 3D D8 00 DE"},
      {"pair: a unit before the pair, whose halves stay together", 7, U"a\U0001F600", 8222,
       "3C 00 05 00 01 3D D8 00 DE"},
      {"pair: both pairs fit", 11, U"\U0001F600\U0001F600", 8224, nullptr},
  };
  for (const Case& c : cases) {
    // The SST record's data: 8 bytes of counts, 3 of the first string's header.
    const std::u32string first(8224 - 8 - 3 - c.room, U'x');
    // For room 4 the first string has 8209 characters: 8 + 3 + 8209 = 8220, four short of the
    // limit.
    const BuiltSst t = Build({first, c.second}, 2);
    ASSERT_GE(t.records.size(), 1u) << c.name;
    EXPECT_EQ(t.records[0].id, sst::kId) << c.name;
    EXPECT_EQ(t.records[0].data.size(), c.sstLength) << c.name;
    if (c.continueHex == nullptr) {
      EXPECT_EQ(t.records.size(), 1u) << c.name;
    } else {
      ASSERT_EQ(t.records.size(), 2u) << c.name;
      // The walker keeps id and length apart from the data, while the table lists whole records,
      // so the four header bytes are put back in front.
      Bytes cont = {0x3C, 0x00};
      tblw::le::PutU16(cont, static_cast<uint16_t>(t.records[1].data.size()));
      cont.insert(cont.end(), t.records[1].data.begin(), t.records[1].data.end());
      EXPECT_EQ(Hex(cont), c.continueHex) << c.name;
    }
    uint32_t total = 0, unique = 0;
    // Reading the table back shows that a split string joins up again, with the flags byte of the
    // CONTINUE record left out of its text.
    const auto strings = xlstest::ReadSst(t.records, 0, &total, &unique);
    EXPECT_EQ(unique, 2u) << c.name;
    ASSERT_EQ(strings.size(), 2u) << c.name;
    EXPECT_EQ(strings[0].size(), first.size()) << c.name;
    EXPECT_EQ(strings[1], Utf16(c.second)) << c.name;
    EXPECT_EQ(t.size, t.bytes.size()) << c.name;
  }
}

TEST(XlsSst, LongStringsSpanSeveralContinueRecords) {
  // 32,767 UTF-16 units (65,534 bytes) need eight CONTINUE records after the SST record; the
  // texts around them show that nothing shifts.
  std::u32string wide(32767, U'\u4E2D');
  // Distinct ends make a unit lost or doubled at either end visible. 'A' would fit in one byte but
  // takes two, like the rest of its string.
  wide[0] = U'A';
  wide.back() = U'Z';
  const std::u32string narrow(32767, U'n');
  const BuiltSst t = Build({U"before", wide, narrow, U"after"}, 4);
  // A longer record would break the format's limit, however well the strings read back.
  for (const auto& r : t.records) EXPECT_LE(r.data.size(), kMaxRecordData);
  for (size_t i = 1; i < t.records.size(); ++i) {
    EXPECT_EQ(t.records[i].id, continue_record::kId);
    // Every record after the SST starts in the middle of a string here: with its flags.
    const uint8_t flags = t.records[i].data[0];
    EXPECT_TRUE(flags == 0 || flags == 1) << "record " << i;
  }
  uint32_t total = 0, unique = 0;
  const auto strings = xlstest::ReadSst(t.records, 0, &total, &unique);
  EXPECT_EQ(total, 4u);
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings[0], u"before");
  // Each character here is below U+10000, so one char32_t makes exactly one code unit.
  EXPECT_EQ(strings[1], std::u16string(wide.begin(), wide.end()));
  EXPECT_EQ(strings[2], std::u16string(narrow.begin(), narrow.end()));
  EXPECT_EQ(strings[3], u"after");
  EXPECT_EQ(t.size, t.bytes.size());
}

}  // namespace
