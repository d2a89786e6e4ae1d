// Strings, the module's file name and the version resource, read from this program's own
// file, which carries the plug-in's compiled resources.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/module_file.h"
#include "platform/resource_module.h"
#include "platform/version_info.h"

namespace {

// Runs the string, module path and version services against the running program and compares the
// results with known values, including cut-off buffers and failed lookups. Self supplies the
// module handle, while SelfPath finds the same file through /proc, giving an independent path to
// compare with. The version tests go in a fixed order: ask for the size, load the block, then
// query it.
uintptr_t Self() { return GsModuleFromAddress(reinterpret_cast<const void*>(&Self)); }

std::string SelfPath() {
  // Given a null buffer, realpath allocates the result itself, so it is copied into the string and
  // then freed.
  char* p = realpath("/proc/self/exe", nullptr);
  std::string s = p;
  std::free(p);
  return s;
}

TEST(Strings, LoadsEachStringOfTheTable) {
  const struct {
    uint32_t id;
    const char* text;
  } cases[] = {
      {0, "DLL version %u.%02u%c (%s)"},
      {30007, "Unsupported file format"},
      {30009, "Error reading data."},
      {30014, "When exported to Paradox or DBase file format, if a date\n column is not "
              "homogeneous, the time portion may got lost.\n\nDo you want to export anyway ?"},
      {30015, "Error: Paradox file format requires column titles."},
  };
  for (const auto& c : cases) {
    // The longest text here, 30014, has 147 characters; a buffer without room for it and the
    // terminator would cut it and fail the comparison.
    char b[256];
    EXPECT_EQ(GsLoadString(Self(), c.id, b, sizeof b), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(b, c.text);
  }
}

TEST(Strings, MissingStringsAndSmallBuffers) {
  // The old content shows that a failed lookup empties the buffer instead of leaving it alone.
  char b[16] = "stale";
  EXPECT_EQ(GsLoadString(Self(), 1, b, sizeof b), 0);  // same block as 0, not in the table
  EXPECT_STREQ(b, "");
  // String resources are stored in blocks of 16 ids, so 30010 shares the block 30000 to 30015 with
  // strings that do exist, while 99999 belongs to a different block.
  EXPECT_EQ(GsLoadString(Self(), 30010, b, sizeof b), 0);
  EXPECT_EQ(GsLoadString(Self(), 99999, b, sizeof b), 0);
  EXPECT_EQ(GsLoadString(0x10, 0, b, sizeof b), 0);  // no module there
  // The capacity includes the terminator: 6 leaves room for 5 characters, and the return value
  // counts what was stored, not the full length.
  EXPECT_EQ(GsLoadString(Self(), 0, b, 6), 5);
  EXPECT_STREQ(b, "DLL v");
  EXPECT_EQ(GsLoadString(0, 0, b, sizeof b), 15);  // module 0 is the program, this one
  EXPECT_STREQ(b, "DLL version %u.");
}

TEST(ResourceModule, BelongsToTheCallingThread) {
  GsSetResourceModule(0x1234);
  // 99 is neither the default nor the value set above, so reading 0 proves that the thread ran and
  // saw its own unset value.
  uintptr_t seen = 99;
  std::thread([&] { seen = GsGetResourceModule(); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GsGetResourceModule(), 0x1234u);
  // Tests run one after another on this thread, so the value would otherwise carry over into later
  // ones.
  GsSetResourceModule(0);
}

TEST(ModuleFile, FullPathAndTheCutOfOneThatDoesNotFit) {
  char b[PATH_MAX];
  const std::string self = SelfPath();
  EXPECT_EQ(GsGetModuleFileName(Self(), b, sizeof b), self.size());
  EXPECT_EQ(b, self);
  EXPECT_EQ(GsGetModuleFileName(0, b, sizeof b), self.size());
  char small[6];
  // A cut path returns the whole capacity, 6, although only 5 characters and a terminator are
  // stored; a path that fits returns its length without the terminator.
  EXPECT_EQ(GsGetModuleFileName(Self(), small, sizeof small), sizeof small);
  EXPECT_EQ(std::string(small), self.substr(0, 5));
  EXPECT_EQ(GsGetModuleFileName(0x10, b, sizeof b), 0u);
}

TEST(VersionInfo, FixedPartAndTranslationOfTheOwnFile) {
  const std::string self = SelfPath();
  // A nonzero start makes it visible that the call sets the handle to 0.
  uint32_t handle = 5;
  const uint32_t size = GsGetFileVersionInfoSize(self.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  ASSERT_GT(size, sizeof(GsFixedFileInfo));
  // Rounding up to whole words keeps the block large enough: 93 bytes would need (93 + 3) / 4 = 24
  // words.
  std::vector<uint32_t> block((size + 3) / 4);
  ASSERT_NE(GsGetFileVersionInfo(self.c_str(), 0, size, block.data()), 0);

  void* value = nullptr;
  uint32_t length = 0;
  ASSERT_NE(GsVerQueryValue(block.data(), "\\", &value, &length), 0);
  ASSERT_EQ(length, sizeof(GsFixedFileInfo));
  GsFixedFileInfo info;
  std::memcpy(&info, value, sizeof info);
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  // Each half packs two 16-bit numbers, so the pair reads as version 1.0.0.1.
  EXPECT_EQ(info.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(info.dwFileVersionLS, 0x00000001u);

  ASSERT_NE(GsVerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length), 0);
  ASSERT_EQ(length, 4u);
  uint16_t pair[2];
  std::memcpy(pair, value, sizeof pair);
  // Language first, then code page; written as hex digits they form the 040904B0 key queried
  // below.
  EXPECT_EQ(pair[0], 0x0409);
  EXPECT_EQ(pair[1], 0x04B0);
  // Keys match regardless of case.
  EXPECT_NE(GsVerQueryValue(block.data(), "\\varfileinfo\\translation", &value, &length), 0);
  EXPECT_NE(GsVerQueryValue(block.data(), "\\StringFileInfo\\040904B0", &value, &length), 0);
  EXPECT_EQ(GsVerQueryValue(block.data(), "\\VarFileInfo\\Nothing", &value, &length), 0);

  EXPECT_EQ(GsGetFileVersionInfoSize("/no/such/file", nullptr), 0u);
  EXPECT_EQ(GsGetFileVersionInfo("/no/such/file", 0, size, block.data()), 0);
}

TEST(VersionInfo, ABlockCutShortIsReadNoFurtherThanItGoes) {
  const std::string self = SelfPath();
  const uint32_t size = GsGetFileVersionInfoSize(self.c_str(), nullptr);
  ASSERT_GT(size, 92u);
  // The whole resource first, so that stale bytes beyond the cut would still answer a query.
  std::vector<uint8_t> block(size);
  ASSERT_NE(GsGetFileVersionInfo(self.c_str(), 0, size, block.data()), 0);
  // 92 bytes: the root's header and key (40) and the fixed part (52), no children.
  ASSERT_NE(GsGetFileVersionInfo(self.c_str(), 0, 92, block.data()), 0);
  void* value = nullptr;
  uint32_t length = 0;
  ASSERT_NE(GsVerQueryValue(block.data(), "\\", &value, &length), 0);
  EXPECT_EQ(length, sizeof(GsFixedFileInfo));
  // The same query succeeds on the full block in the test above, so the failure here comes from
  // the cut.
  EXPECT_EQ(GsVerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length), 0);
  EXPECT_EQ(GsGetFileVersionInfo(self.c_str(), 0, 5, block.data()), 0);  // not even a header
}

TEST(VersionInfo, LanguageNames) {
  const struct {
    uint32_t id;
    const char* name;
  } cases[] = {{0x0409, "English (United States)"}, {0x0809, "English (United Kingdom)"},
               {0x0407, "German (Germany)"},        {0x040C, "French (France)"},
               {0x0000, "Language Neutral"},        {0x7777, "Language Neutral"}};
  for (const auto& c : cases) {
    char b[40];
    EXPECT_EQ(GsVerLanguageName(c.id, b, 39), std::strlen(c.name));
    EXPECT_STREQ(b, c.name);
  }
  char b[8];
  // Unlike the module path, a cut name returns the characters stored: 7 of a capacity of 8.
  EXPECT_EQ(GsVerLanguageName(0x0409, b, sizeof b), 7u);
  EXPECT_STREQ(b, "English");
}

}  // namespace
