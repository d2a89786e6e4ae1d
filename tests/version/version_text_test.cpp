// The version text from other version data: the numbers, the revision letter, the language
// and what is left when parts of the resource are missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "outside/own_module.h"
#include "platform/window_handles.h"
#include "version/version_text.h"

namespace {

// One query's results, used both for what a module should give and for what was read.
struct Version {
  int32_t ok;
  uint16_t major, minor, revision;
  std::string language;
};

Version Query(const char* file) {
  // Start values that no case expects, so the zeros and the empty language expected of an
  // unreadable file prove that the call wrote them.
  Version v{-1, 9, 9, 9, "stale"};
  char language[40];
  std::strcpy(language, "stale");
  // The size passed is one less than the array, so the last byte of language stays unused.
  v.ok = QueryFileVersion(file, &v.major, &v.minor, &v.revision, language, 39);
  v.language = language;
  return v;
}

TEST(QueryFileVersion, ReadsNumbersAndTheFirstTranslationsLanguage) {
  const struct {
    const char* file;
    Version expected;
  } cases[] = {
      {GS_MODULE_2_5_1_0, {1, 2, 5, 1, "English (United States)"}},
      {GS_MODULE_1_123_160_7, {1, 1, 123, 160, "English (United States)"}},
      {GS_MODULE_GERMAN, {1, 3, 0, 26, "German (Germany)"}},
      {GS_MODULE_UNTRANSLATED, {1, 4, 1, 0, ""}},
      {GS_MODULE_NONE, {0, 0, 0, 0, ""}},
      {"/no/such/file", {0, 0, 0, 0, ""}},
      {"/etc/hostname", {0, 0, 0, 0, ""}},  // no ELF file at all
  };
  for (const auto& c : cases) {
    const Version v = Query(c.file);
    EXPECT_EQ(v.ok, c.expected.ok) << c.file;
    EXPECT_EQ(v.major, c.expected.major) << c.file;
    EXPECT_EQ(v.minor, c.expected.minor) << c.file;
    EXPECT_EQ(v.revision, c.expected.revision) << c.file;
    EXPECT_EQ(v.language, c.expected.language) << c.file;
  }
}

TEST(QueryFileVersion, ReadsTheFileAnewOnEveryCall) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("gridsend_version_" + std::to_string(::getpid()));
  fs::copy_file(GS_MODULE_2_5_1_0, file, fs::copy_options::overwrite_existing);
  EXPECT_EQ(Query(file.c_str()).major, 2);
  // The same path now holds another module, so a result remembered by file name would still say 2.
  fs::copy_file(GS_MODULE_GERMAN, file, fs::copy_options::overwrite_existing);
  EXPECT_EQ(Query(file.c_str()).major, 3);
  EXPECT_EQ(Query(file.c_str()).language, "German (Germany)");
  fs::remove(file);
  EXPECT_EQ(Query(file.c_str()).ok, 0);
}

TEST(QueryFileVersion, CutsTheLanguageToTheGivenSize) {
  char language[40];
  std::memset(language, 'x', sizeof language);
  // The size counts the NUL: 8 bytes take the seven letters of "English" and the terminator,
  // leaving language[8] alone. The number outputs may be null.
  EXPECT_EQ(QueryFileVersion(GS_MODULE_2_5_1_0, nullptr, nullptr, nullptr, language, 8), 1);
  EXPECT_STREQ(language, "English");
  EXPECT_EQ(language[8], 'x');
  EXPECT_EQ(QueryFileVersion(GS_MODULE_2_5_1_0, nullptr, nullptr, nullptr, nullptr, 0), 1);
}

TEST(GetVersionText, BuildsTheTextFromTheVersionAndStringZero) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {
      {GS_MODULE_2_5_1_0, "DLL version 2.05a (English (United States))"},
      {GS_MODULE_1_12_2_0, "DLL version 1.12b (English (United States))"},
      {GS_MODULE_1_123_160_7, "DLL version 1.123  (English (United States))"},  // 160: blank
      {GS_MODULE_GERMAN, "DLL version 3.00z (German (Germany))"},
      {GS_MODULE_UNTRANSLATED, "DLL version 4.01  ()"},
      {GS_MODULE_NONE, "DLL version 0.00  ()"},
  };
  // The minor number is padded to two digits and the revision becomes a letter, so 2.5.1 reads
  // "2.05a". A blank letter leaves two spaces before the parenthesis.
  for (const auto& c : cases) {
    char buffer[80] = {};
    uint16_t major = 7, minor = 7, revision = 7;
    const int32_t length = GetVersionText(c.file, OwnModule(), 0,
                                          reinterpret_cast<GsVersionTarget>(buffer), &major,
                                          &minor, &revision);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.text))) << c.file;
    // The numbers handed out must match a direct query of the same file, including the zeros of a
    // module without version data.
    const Version v = Query(c.file);
    EXPECT_EQ(major, v.major);
    EXPECT_EQ(minor, v.minor);
    EXPECT_EQ(revision, v.revision);
  }
}

TEST(GetVersionText, MissingFormatStringDeliversTheEmptyText) {
  char buffer[80] = "before";
  uint16_t major = 0;
  // String 1 does not exist in the plug-in's table.
  EXPECT_EQ(GetVersionText(GS_MODULE_2_5_1_0, OwnModule(), 1,
                           reinterpret_cast<GsVersionTarget>(buffer), &major, nullptr, nullptr),
            0);
  // The old text is replaced by an empty one rather than left standing, and the version numbers
  // are still delivered.
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(major, 2);
  // The same holds for a window target: its earlier text is cleared.
  const uintptr_t window = GsCreateWindow();
  GsSetWindowText(window, "before");
  EXPECT_EQ(GetVersionText(GS_MODULE_2_5_1_0, OwnModule(), 1, window, nullptr, nullptr, nullptr), 0);
  char text[16];
  EXPECT_EQ(GsGetWindowText(window, text, sizeof text), 0);
  GsDestroyWindow(window);
}

// The letters match the low byte of revision + 96, with a blank where that byte is 0. So 26 gives
// 122, 'z'; 160 gives 256, whose low byte is 0; 257 gives 353, whose low byte is 97, 'a'. Revision
// 0 is a case of its own: the sum would be 96, yet a blank is expected.
TEST(RevisionLetter, CountsFromAAndWrapsToBlankAtZero) {
  const struct {
    uint16_t revision;
    char letter;
  } cases[] = {{0, ' '}, {1, 'a'}, {2, 'b'}, {26, 'z'}, {160, ' '}, {416, ' '}, {161, '\x01'}, {257, 'a'}, {31, 0x7F}};
  for (const auto& c : cases) EXPECT_EQ(RevisionLetter(c.revision), c.letter) << c.revision;
}

// Unlike a missing format string, an unknown module handle leaves the target and all three numbers
// as they were.
TEST(ModuleVersionText, UnknownModuleGivesNothingAndLeavesTheOuts) {
  char buffer[16] = "untouched";
  uint16_t major = 5, minor = 6, revision = 7;
  EXPECT_EQ(ModuleVersionText(0x10, 0, reinterpret_cast<GsVersionTarget>(buffer), &major, &minor,
                              &revision),
            0);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 6);
  EXPECT_EQ(revision, 7);
}

}  // namespace
