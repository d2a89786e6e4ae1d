// The Paradox writer at the byte level: header fields at their published offsets, the data
// block chain, fitted widths, values in fields of other types, and the format's limits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/writer.h"
#include "engine/paradox/values.h"
#include "engine/paradox/writer.h"
#include "engine/tblw.h"
#include "tests/paradox/paradox_table.h"

namespace {

using namespace paradox_test;

std::string Hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i) out += ' ';
    out += digits[static_cast<uint8_t>(s[i]) >> 4];
    out += digits[static_cast<uint8_t>(s[i]) & 15];
  }
  return out;
}

const std::vector<Variable> kThreeKinds = {
    {"Amount", VarType::Numeric, 0, 15},
    {"Name", VarType::Text, 255, 0},
    {"Born", VarType::Date, 0, 15},
};

TEST(ParadoxWriter, IsRegisteredAsFormatTen) {
  EXPECT_EQ(tblw::FindWriter(10), &tblw::MakeParadoxWriter);
}

TEST(ParadoxWriter, HeaderFieldsSitAtTheirPublishedOffsets) {
  const Written w = Write(kThreeKinds, {{Num(3.25), Txt("Anna"), Num(36526)},
                                        {Num(-1), Txt("Bo"), Missing()}});
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  const std::string& b = w.bytes;
  ASSERT_EQ(b.size(), 0x800u + 2048u);  // header and one 2 KB block
  EXPECT_EQ(U16(b, 0x00), 8 + 4 + 4);   // recordSize: N 8, A fitted to "Anna", D 4
  EXPECT_EQ(U16(b, 0x02), 0x0800);      // headerSize
  EXPECT_EQ(U8(b, 0x04), 2);            // fileType: non-indexed .DB
  EXPECT_EQ(U8(b, 0x05), 2);            // maxTableSize: 2 KB blocks
  EXPECT_EQ(U32(b, 0x06), 2u);          // numRecords
  EXPECT_EQ(U16(b, 0x0A), 1);           // nextBlock
  EXPECT_EQ(U16(b, 0x0C), 1);           // fileBlocks
  EXPECT_EQ(U16(b, 0x0E), 1);           // firstBlock
  EXPECT_EQ(U16(b, 0x10), 1);           // lastBlock
  EXPECT_EQ(U8(b, 0x14), 0);            // modifiedFlags1: no rebuild needed
  EXPECT_EQ(U16(b, 0x21), 3);           // numFields
  EXPECT_EQ(U16(b, 0x23), 0);           // primaryKeyFields
  EXPECT_EQ(U32(b, 0x25), 0xFF00FF00u); // encryption1 of a 4.x table
  EXPECT_EQ(U8(b, 0x29), 0x00);         // sortOrder: ascii
  EXPECT_EQ(U8(b, 0x2A), 0);            // modifiedFlags2
  EXPECT_EQ(U8(b, 0x38), 0);            // writeProtected
  EXPECT_EQ(U8(b, 0x39), 0x09);         // fileVersionID: 4.x
  EXPECT_EQ(U16(b, 0x3A), 1);           // maxBlocks
  EXPECT_EQ(U8(b, 0x3D), 0);            // auxPasswords
  EXPECT_EQ(U16(b, 0x58), 0x0109);      // file version, 4.x part
  EXPECT_EQ(U16(b, 0x5A), 0x0109);
  EXPECT_EQ(U32(b, 0x5C), 0u);          // encryption2: not encrypted
  EXPECT_EQ(U16(b, 0x64), 4);           // hiFieldID = numFields + 1
  EXPECT_EQ(U16(b, 0x6A), 850);         // dosGlobalCodePage: 0x0352

  const Table t = Parse(b);
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[0].type, 0x06);  // N
  EXPECT_EQ(t.fields[0].size, 8);
  EXPECT_EQ(t.fields[1].type, 0x01);  // A
  EXPECT_EQ(t.fields[1].size, 4);
  EXPECT_EQ(t.fields[2].type, 0x02);  // D
  EXPECT_EQ(t.fields[2].size, 4);
  EXPECT_EQ(t.names, (std::vector<std::string>{"Amount", "Name", "Born"}));
  EXPECT_EQ(t.fieldNumbers, (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(t.sortOrder, "ascii");
  // The table name (79 bytes after the pointers) is left empty.
  EXPECT_EQ(b.substr(0x78 + 3 * 2 + 4 + 3 * 4, 79), std::string(79, '\0'));

  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(Hex(t.records[0]), "C0 0A 00 00 00 00 00 00 41 6E 6E 61 80 0B 24 08");
  EXPECT_EQ(Hex(t.records[1]), "40 0F FF FF FF FF FF FF 42 6F 00 00 00 00 00 00");
}

TEST(ParadoxWriter, OutputDoesNotDependOnTheDay) {
  tblw::MemoryHost a, b;
  b.day = {1999, 3, 4};
  const Written wa = Write(kThreeKinds, {{Num(1), Txt("x"), Num(2)}}, &a);
  const Written wb = Write(kThreeKinds, {{Num(1), Txt("x"), Num(2)}}, &b);
  EXPECT_EQ(wa.bytes, wb.bytes);
}

TEST(ParadoxWriter, AnEmptyTableIsAHeaderWithoutBlocks) {
  const Written w = Write(kThreeKinds, {});
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  ASSERT_EQ(w.bytes.size(), 0x800u);
  EXPECT_EQ(U32(w.bytes, 0x06), 0u);
  EXPECT_EQ(U16(w.bytes, 0x0C), 0);  // fileBlocks
  EXPECT_EQ(U16(w.bytes, 0x0E), 0);  // firstBlock
  EXPECT_EQ(U16(w.bytes, 0x00), 8 + 1 + 4);  // an A field never narrower than 1
}

TEST(ParadoxWriter, BlocksAreChainedFullAndCountTheirRecords) {
  // One N field: 8-byte records, (2048 - 6) / 8 = 255 records in a 2 KB block.
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 600; ++i) rows.push_back({Num(i)});
  const Written w = Write({{"n", VarType::Numeric, 0, 15}}, rows);
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  EXPECT_EQ(w.bytes.size(), 0x800u + 3 * 2048u);
  const Table t = Parse(w.bytes);
  EXPECT_EQ(t.numRecords, 600u);
  EXPECT_EQ(t.fileBlocks, 3);
  EXPECT_EQ(t.lastBlock, 3);
  ASSERT_EQ(t.blocks.size(), 3u);
  EXPECT_EQ(t.blocks[0].next, 2);
  EXPECT_EQ(t.blocks[0].previous, 0);
  EXPECT_EQ(t.blocks[0].addDataSize, 254 * 8);
  EXPECT_EQ(t.blocks[1].next, 3);
  EXPECT_EQ(t.blocks[1].previous, 1);
  EXPECT_EQ(t.blocks[2].next, 0);
  EXPECT_EQ(t.blocks[2].previous, 2);
  EXPECT_EQ(t.blocks[2].addDataSize, (600 - 510 - 1) * 8);
  ASSERT_EQ(t.records.size(), 600u);
  for (int i = 0; i < 600; ++i) {
    uint8_t expected[8];
    tblw::paradox::PutNumber(i, expected);
    ASSERT_EQ(t.records[i], std::string(reinterpret_cast<char*>(expected), 8)) << i;
  }
  // The unused rest of the last block is zero.
  const std::string tail = w.bytes.substr(0x800 + 2 * 2048 + 6 + 90 * 8);
  EXPECT_EQ(tail, std::string(tail.size(), '\0'));
}

TEST(ParadoxWriter, AlphaFieldsAreAsWideAsTheirLongestValue) {
  const std::vector<Variable> vars = {{"short", VarType::Text, 255, 0},
                                      {"empty", VarType::Text, 255, 0},
                                      {"wide", VarType::Text, 255, 0}};
  const std::string long300(300, 'x');
  std::string e300;  // 300 × "é": 600 bytes of UTF-8
  for (int i = 0; i < 300; ++i) e300 += "\xC3\xA9";
  const Written w = Write(vars, {{Txt("a"), Missing(), Txt(long300)},
                                 {Txt("M\xC3\xBCller"), Txt(""), Txt(e300)},
                                 {Missing(), Missing(), Txt("\xE2\x82\xAC 5")}});
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  const Table t = Parse(w.bytes);
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[0].size, 6);    // "Müller" is 6 bytes in cp850
  EXPECT_EQ(t.fields[1].size, 1);    // never a value: the narrowest field
  EXPECT_EQ(t.fields[2].size, 255);  // cut after 255 characters
  EXPECT_EQ(t.recordSize, 6 + 1 + 255);
  ASSERT_EQ(t.records.size(), 3u);
  EXPECT_EQ(t.records[0].substr(0, 7), std::string("a\0\0\0\0\0\0", 7));
  EXPECT_EQ(t.records[0].substr(7), std::string(255, 'x'));
  EXPECT_EQ(t.records[1].substr(0, 7), std::string("M\x81ller\0", 7));
  EXPECT_EQ(t.records[1].substr(7), std::string(255, '\x82'));  // é in cp850
  EXPECT_EQ(t.records[2].substr(7, 4), std::string("? 5\0", 4));  // no euro sign in cp850
}

TEST(ParadoxWriter, ValuesCrossingTypesAreReadOrBlanked) {
  const std::vector<Variable> vars = {{"n", VarType::Numeric, 0, 15},
                                      {"d", VarType::Date, 0, 15},
                                      {"t", VarType::Text, 255, 0}};
  const Written w = Write(vars, {{Txt(" 42 "), Txt("36526"), Num(1.5)},
                                 {Txt("n/a"), Txt("1 Jan"), Num(-2e-7)},
                                 {Num(std::nan("")), Num(std::nan("")), Num(std::nan(""))},
                                 {Txt("a\0b"), Missing(), Txt(std::string_view("a\0b", 3))}});
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  const Table t = Parse(w.bytes);
  ASSERT_EQ(t.records.size(), 4u);
  EXPECT_EQ(Hex(t.records[0].substr(0, 12)), "C0 45 00 00 00 00 00 00 80 0B 24 08");
  EXPECT_EQ(t.records[0].substr(12), std::string("1.5\0\0\0", 6));
  EXPECT_EQ(t.records[1].substr(0, 12), std::string(12, '\0'));  // blank, never 0
  EXPECT_EQ(t.records[1].substr(12), "-2e-07");
  EXPECT_EQ(t.records[2], std::string(t.recordSize, '\0'));
  EXPECT_EQ(t.records[3].substr(12), std::string("a\0\0\0\0\0", 6));  // a NUL ends a text
}

TEST(ParadoxWriter, ADateBeforeTheYear100FailsWithItsColumnAndRecord) {
  const Written w = Write({{"When", VarType::Date, 0, 15}},
                          {{Num(0)}, {Num(-1e6)}});  // some 2,700 years before 1900
  EXPECT_EQ(w.status.code, tblw::ErrorCode::DateOutOfRange);
  EXPECT_NE(w.status.detail.find("column When, record 2"), std::string::npos) << w.status.detail;
}

TEST(ParadoxWriter, FieldCountLimitIs255) {
  for (size_t n : {255u, 256u}) {
    std::vector<Variable> vars(n, Variable{"v", VarType::Numeric, 0, 15});
    const Written w = Write(vars, {std::vector<Value>(n, Num(1))});
    if (n == 255) {
      ASSERT_TRUE(w.status.ok()) << w.status.message();
      const Table t = Parse(w.bytes);
      EXPECT_EQ(t.numFields, 255);
      EXPECT_EQ(t.recordSize, 255 * 8);
      EXPECT_GT(t.headerSize, 0x800);  // 255 names need a longer header
      EXPECT_EQ(t.headerSize % 0x800, 0);
      EXPECT_EQ(t.names[1], "v_2");
      EXPECT_EQ(t.records.size(), 1u);
    } else {
      EXPECT_EQ(w.status.code, tblw::ErrorCode::TooManyFields);
      EXPECT_TRUE(w.bytes.empty());
    }
  }
}

TEST(ParadoxWriter, RecordSizeLimitIs4000Bytes) {
  // Fifteen A fields of 255 and one N: 3833 bytes; the sixteenth A field's width decides.
  std::vector<Variable> vars(16, Variable{"t", VarType::Text, 255, 0});
  vars.push_back({"n", VarType::Numeric, 0, 15});
  const std::string full(255, 'x');
  for (size_t last : {167u, 168u}) {
    std::vector<Value> row(15, Txt(full));
    const std::string tail(last, 'y');
    row.push_back(Txt(tail));
    row.push_back(Num(1));
    std::vector<Value> first(16, Txt("a"));
    first.push_back(Num(1));
    const Written w = Write(vars, {first, row});
    if (last == 167) {
      ASSERT_TRUE(w.status.ok()) << w.status.message();
      EXPECT_EQ(U16(w.bytes, 0x00), 4000);
      EXPECT_EQ(U8(w.bytes, 0x05), 4);  // a 4 KB block holds it
    } else {
      EXPECT_EQ(w.status.code, tblw::ErrorCode::RecordTooLong);
      EXPECT_NE(w.status.detail.find("record 2"), std::string::npos) << w.status.detail;
    }
  }
}

TEST(ParadoxWriter, BlockSizeAndRecordCountFollowTheRecordSize) {
  using tblw::paradox::BlockSizeFor;
  using tblw::paradox::MaxRecordsFor;
  const struct {
    size_t recordSize;
    uint64_t records;
    size_t blockSize;
  } cases[] = {
      {8, 0, 2048},
      {2042, 1, 2048},  // a 2 KB block holds 2042 bytes of records
      {2043, 1, 4096},
      {4000, 65535, 4096},
      {4000, 65536, 0},  // one record per block, 65535 blocks at most
      {4001, 1, 0},
      {1000, 2 * 65535, 2048},
      {1000, 2 * 65535 + 1, 4096},
      // 16-bit block numbers bind before the header's signed 32-bit record count.
      {1, 4090u * 65535u, 4096},
      {1, 4090u * 65535u + 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlockSizeFor(c.recordSize, c.records), c.blockSize)
        << c.recordSize << " × " << c.records;
  }
  EXPECT_EQ(MaxRecordsFor(4000), 65535u);
  EXPECT_EQ(MaxRecordsFor(8), 511u * 65535u);
  EXPECT_EQ(MaxRecordsFor(1), 4090u * 65535u);
  EXPECT_EQ(MaxRecordsFor(4001), 0u);
}

TEST(ParadoxWriter, EngineCallsReportTheTablesLimits) {
  char pattern[] = "/tmp/gs_paradox_unit_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/t.db";

  // Too many fields: refused when the file is opened, before anything is written.
  int32_t h = TBW_OpenEnvironment();
  ASSERT_GE(h, 0);
  TBW_InitUserDict(h, 256);
  for (int i = 0; i < 256; ++i) ASSERT_GE(TBW_AddUserVar(h, i, "v", 1, 0, 15), 0);
  EXPECT_EQ(TBW_OpenOutFile(h, 10, path.c_str()), static_cast<int32_t>(tblw::ErrorCode::TooManyFields));
  EXPECT_NE(std::string(TBW_GetErrorMsg(h)).find("at most 255"), std::string::npos)
      << TBW_GetErrorMsg(h);
  TBW_CloseEnvironment(h);
  EXPECT_NE(access(path.c_str(), F_OK), 0);

  // A date Paradox cannot hold: the record fails with its column, and no table is left.
  h = TBW_OpenEnvironment();
  ASSERT_GE(h, 0);
  TBW_InitUserDict(h, 1);
  ASSERT_GE(TBW_AddUserVar(h, 0, "When", 4, 0, 15), 0);
  ASSERT_GE(TBW_OpenOutFile(h, 10, path.c_str()), 0) << TBW_GetErrorMsg(h);
  const double ok = 36526, early = -1e6;
  TBW_SetVarData(h, 0, &ok);
  EXPECT_GE(TBW_WriteRecord(h), 0);
  TBW_SetVarData(h, 0, &early);
  EXPECT_EQ(TBW_WriteRecord(h), static_cast<int32_t>(tblw::ErrorCode::DateOutOfRange));
  EXPECT_NE(std::string(TBW_GetErrorMsg(h)).find("column When, record 2"), std::string::npos)
      << TBW_GetErrorMsg(h);
  EXPECT_LT(TBW_CloseFiles(h), 0);
  TBW_CloseEnvironment(h);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  rmdir(pattern);
}

}  // namespace
