// The compound file around one stream: its layout at the mini-stream cutoff and where the
// header's 109 FAT sector numbers run out, and the stream read back through its chains.
#include <gtest/gtest.h>

#include <string>

#include "engine/biff/compound_file.h"
#include "engine/core/memory_host.h"
#include "tests/xls/xls_test_support.h"

namespace {

using namespace tblw::cfb;

// A stream whose bytes tell their own offset, so a misplaced sector shows.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 509) & 0xFF);
  return s;
}

std::string Write(const std::string& stream, size_t chunk) {
  tblw::MemorySink sink;
  CfbWriter w(sink, u"Workbook", stream.size());
  for (size_t at = 0; at < stream.size(); at += chunk) {
    EXPECT_TRUE(w.write(stream.data() + at, std::min(chunk, stream.size() - at)).ok());
  }
  EXPECT_TRUE(w.finish().ok());
  return sink.bytes;
}

TEST(CfbLayout, AtTheBoundaries) {
  struct Case {
    const char* name;
    uint64_t size;
    bool mini;
    uint32_t fatSectors, difatSectors, totalSectors;
  };
  const Case cases[] = {
      {"one byte: one mini sector", 1, true, 1, 0, 4},
      {"4,095 bytes: the largest mini stream, 64 mini sectors", 4095, true, 1, 0, 11},
      {"4,096 bytes: the cutoff itself goes in regular sectors", 4096, false, 1, 0, 10},
      // 13,842 stream sectors + directory + 109 FAT sectors = 13,952 = 109 * 128 sectors.
      {"the most the header's FAT list covers", 13842ull * 512, false, 109, 0, 13952},
      {"one sector more needs a DIFAT sector", 13842ull * 512 + 1, false, 110, 1, 13955},
      // 109 + 127 FAT sectors from one DIFAT sector, then a second.
      {"a second DIFAT sector", 30300ull * 512, false, 239, 2, 30542},
  };
  for (const Case& c : cases) {
    const Layout l = PlanLayout(c.size);
    EXPECT_EQ(l.mini, c.mini) << c.name;
    EXPECT_EQ(l.fatSectors, c.fatSectors) << c.name;
    EXPECT_EQ(l.difatSectors, c.difatSectors) << c.name;
    EXPECT_EQ(l.totalSectors, c.totalSectors) << c.name;
    // The FAT covers every sector, and is no larger than that needs.
    EXPECT_GE(uint64_t{l.fatSectors} * 128, l.totalSectors) << c.name;
    EXPECT_LT(uint64_t{l.fatSectors - 1} * 128, l.totalSectors - l.difatSectors) << c.name;
  }
}

TEST(CfbWriter, HeaderOfASmallFile) {
  const std::string file = Write("abc", 3);
  ASSERT_EQ(file.size(), 512u * 5);  // header, FAT, directory, MiniFAT, one mini-stream sector
  EXPECT_EQ(xlstest::Hex(file.substr(0, 76)),
            "D0 CF 11 E0 A1 B1 1A E1 "                          // signature
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // class id
            "3E 00 03 00 FE FF 09 00 06 00 00 00 00 00 00 00 "  // versions, byte order, shifts
            "00 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 "  // FAT count, directory at 1
            "00 10 00 00 02 00 00 00 01 00 00 00 FE FF FF FF 00 00 00 00");  // cutoff, MiniFAT
  EXPECT_EQ(xlstest::Hex(file.substr(76, 8)), "00 00 00 00 FF FF FF FF");
  // FAT: itself, the directory's and the MiniFAT's end of chain, the mini stream's one sector.
  EXPECT_EQ(xlstest::Hex(file.substr(512, 20)),
            "FD FF FF FF FE FF FF FF FE FF FF FF FE FF FF FF FF FF FF FF");
  // The root entry holds the mini stream: sector 3, one 64-byte mini sector.
  const std::string root = file.substr(1024, 128);
  EXPECT_EQ(xlstest::Hex(root.substr(116, 12)), "03 00 00 00 40 00 00 00 00 00 00 00");
  // Timestamps and class ids are zero: nothing of the clock gets in.
  EXPECT_EQ(root.substr(80, 36), std::string(36, '\0'));
}

TEST(CfbWriter, StreamsReadBackAcrossTheBoundaries) {
  const uint64_t sizes[] = {1,    63,   64,   65,   4032, 4095, 4096, 4097,
                            5000, 13842ull * 512, 13842ull * 512 + 1, 30300ull * 512 - 7};
  for (uint64_t size : sizes) {
    const std::string stream = Pattern(size);
    const std::string file = Write(stream, 40000);
    const Layout l = PlanLayout(size);
    EXPECT_EQ(file.size(), 512u * (1 + l.totalSectors)) << size;
    EXPECT_EQ(xlstest::ReadCfbStream(file, u"Workbook"), stream) << size;
  }
}

TEST(CfbWriter, ChunkingDoesNotChangeTheFile) {
  const std::string stream = Pattern(9000);
  EXPECT_EQ(Write(stream, 1), Write(stream, 9000));
}

TEST(CfbWriter, StreamMustMatchItsDeclaredSize) {
  tblw::MemorySink sink;
  CfbWriter shortStream(sink, u"Workbook", 5000);
  EXPECT_TRUE(shortStream.write("x", 1).ok());
  EXPECT_EQ(shortStream.finish().code, tblw::ErrorCode::Internal);
  CfbWriter longStream(sink, u"Workbook", 2);
  EXPECT_EQ(longStream.write("xyz", 3).code, tblw::ErrorCode::Internal);
}

}  // namespace
