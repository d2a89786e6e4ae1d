// _IdentifyDLLVersion of the built plug-in, read from its own file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "export/gridsend.h"
#include "platform/window_handles.h"

namespace fs = std::filesystem;

namespace {

const char kText[] = "DLL version 1.00  (English (United States))";

TEST(IdentifyDllVersion, WritesTheTextIntoABufferAndReturnsTheVersion) {
  char buffer[80];
  std::memset(buffer, 'x', sizeof buffer);
  uint16_t length = 0;
  EXPECT_EQ(_IdentifyDLLVersion(reinterpret_cast<GsVersionTarget>(buffer), &length), 65536u);
  EXPECT_STREQ(buffer, kText);
  EXPECT_EQ(length, 43);
  EXPECT_EQ(buffer[44], 'x');  // exactly the text and its NUL
}

TEST(IdentifyDllVersion, NoTargetStillGivesLengthAndVersion) {
  uint16_t length = 0;
  EXPECT_EQ(_IdentifyDLLVersion(0, &length), 65536u);
  EXPECT_EQ(length, 43);
  char buffer[80] = "unchanged";
  EXPECT_EQ(_IdentifyDLLVersion(reinterpret_cast<GsVersionTarget>(buffer), nullptr), 65536u);
  EXPECT_STREQ(buffer, kText);
}

TEST(IdentifyDllVersion, WindowTargetGetsTheTextAndOtherHandlesNothing) {
  const uintptr_t window = GsCreateWindow();
  ASSERT_NE(window, 0u);
  ASSERT_LT(window, 65536u);
  uint16_t length = 0;
  EXPECT_EQ(_IdentifyDLLVersion(window, &length), 65536u);
  char text[80] = {};
  EXPECT_EQ(GsGetWindowText(window, text, sizeof text), 43);
  EXPECT_STREQ(text, kText);
  EXPECT_EQ(length, 43);

  GsSetWindowText(window, "before");
  const uintptr_t noWindow = window + 1;  // never issued
  ASSERT_FALSE(GsIsWindow(noWindow));
  length = 0;
  EXPECT_EQ(_IdentifyDLLVersion(noWindow, &length), 65536u);
  EXPECT_EQ(length, 43);
  GsGetWindowText(window, text, sizeof text);
  EXPECT_STREQ(text, "before");
  GsDestroyWindow(window);
  EXPECT_EQ(_IdentifyDLLVersion(window, &length), 65536u);  // a destroyed window is none
}

// A copy of the plug-in loaded from a path that does not fit the file-name buffer: the
// version cannot be read, so nothing is delivered, the length is 0 and the version is the
// stored one (none yet in the fresh copy). From a short path the copy answers as usual.
TEST(IdentifyDllVersion, PathTooLongForTheFileNameGivesNothing) {
  const fs::path base = fs::temp_directory_path() / ("gridsend_version_" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path shortDir = base / "s";
  const fs::path longDir = base / std::string(150, 'd');
  fs::create_directories(shortDir);
  fs::create_directories(longDir);
  using Identify = uint32_t (*)(GsVersionTarget, uint16_t*);
  const struct {
    fs::path dir;
    uint32_t result;
    uint16_t length;
    const char* text;
  } cases[] = {{shortDir, 65536u, 43, kText}, {longDir, 0u, 0, "untouched"}};
  for (const auto& c : cases) {
    const fs::path copy = c.dir / "libgridsend_copy.so";
    fs::copy_file(GS_PLUGIN_FILE, copy);
    void* module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto identify = reinterpret_cast<Identify>(dlsym(module, "_IdentifyDLLVersion"));
    ASSERT_NE(identify, nullptr);
    char buffer[80] = "untouched";
    uint16_t length = 99;
    EXPECT_EQ(identify(reinterpret_cast<GsVersionTarget>(buffer), &length), c.result)
        << copy.string().size();
    EXPECT_EQ(length, c.length);
    EXPECT_STREQ(buffer, c.text);
    dlclose(module);
  }
  fs::remove_all(base);
}

}  // namespace
