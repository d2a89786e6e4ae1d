// _IdentifyDLLVersion of the built plug-in, read from its own file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "export/gridsend.h"
#include "platform/user_interface.h"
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

// The plug-in's messages come from its loaded image, as a module's strings do: a copy whose
// file is replaced on disk while it is loaded (a package update under a running host) still
// shows "Unsupported file format". Its version, read from the file as a file's version is, is
// then gone.
TEST(IdentifyDllVersion, MessagesOutliveTheFileTheyWereLoadedFrom) {
  const fs::path dir =
      fs::temp_directory_path() / ("gridsend_replaced_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path copy = dir / "libgridsend_copy.so";
  fs::copy_file(GS_PLUGIN_FILE, copy);
  void* module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using Export = uint16_t (*)(uint32_t, uint32_t, GsWindow, GsSheet, int32_t, int32_t, int32_t,
                              int32_t, const char*, const char*, uint32_t, uint32_t, uint32_t);
  using Identify = uint32_t (*)(GsVersionTarget, uint16_t*);
  auto exportData = reinterpret_cast<Export>(dlsym(module, "_ExportData"));
  auto identify = reinterpret_cast<Identify>(dlsym(module, "_IdentifyDLLVersion"));
  ASSERT_NE(exportData, nullptr);
  ASSERT_NE(identify, nullptr);

  static std::string shown;
  GsSetMessageBoxHandler(
      [](void*, const char* text, uint32_t) -> int {
        shown = text;
        return GS_IDOK;
      },
      nullptr);
  const GsWindow window = GsCreateWindow();
  const auto unsupported = [&] {
    shown.clear();
    const std::string out = (dir / "out.txt").string();
    EXPECT_EQ(exportData(1, 1, window, 1, 1, 1, 1, 1, out.c_str(), ".csv", 0, 0, 0), 0);
    return shown;
  };
  EXPECT_EQ(unsupported(), "Unsupported file format");
  fs::remove(copy);
  { std::ofstream(copy, std::ios::binary) << "not a library any more"; }
  EXPECT_EQ(unsupported(), "Unsupported file format");
  uint16_t length = 99;
  EXPECT_EQ(identify(0, &length), 0u);
  EXPECT_EQ(length, 20);  // "DLL version 0.00  ()": no version resource in the file now

  GsSetMessageBoxHandler(nullptr, nullptr);
  GsDestroyWindow(window);
  dlclose(module);
  fs::remove_all(dir);
}

}  // namespace
