// The platform services are C interfaces: when memory runs out inside one, it fails the way
// the call fails anyway, and no exception reaches the caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/module_file.h"
#include "platform/resource_module.h"
#include "platform/version_info.h"
#include "platform/window_handles.h"
#include "tests/support/failing_allocator.h"


namespace {

// Makes the next memory allocation fail before each platform call, then checks that the call
// returns 0, throws nothing and works again straight afterwards. The setup runs with memory
// available and produces the path, version block and window that the cases share by reference.
// Self names the module to query by an address inside this test program.
uintptr_t Self() { return GsModuleFromAddress(reinterpret_cast<const void*>(&Self)); }

TEST(AllocationFailure, EachServiceFailsPlainlyWithoutThrowing) {
  char path[4096];
  // A libstdc++ string holds up to 15 characters without allocating, so a shorter path might leave
  // the path cases with no allocation to fail.
  ASSERT_GT(GsGetModuleFileName(Self(), path, sizeof path), 15u);  // too long to be held inline
  const uint32_t size = GsGetFileVersionInfoSize(path, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint32_t> block((size + 3) / 4);
  ASSERT_NE(GsGetFileVersionInfo(path, 0, size, block.data()), 0);
  const uintptr_t window = GsCreateWindow();
  ASSERT_NE(window, 0u);
  ASSERT_NE(GsSetWindowText(window, "the text before"), 0);

  char text[256];
  const struct {
    const char* name;
    // The services return different integer types; converting them to long lets one loop test them
    // all, with 0 as the common failure value.
    std::function<long()> call;
  } cases[] = {
      {"LoadString", [&] { return long{GsLoadString(Self(), 30007, text, sizeof text)}; }},
      {"GetModuleFileName", [&] { return long{GsGetModuleFileName(Self(), text, sizeof text)}; }},
      {"GetFileVersionInfoSize", [&] { return long{GsGetFileVersionInfoSize(path, nullptr)}; }},
      {"GetFileVersionInfo", [&] { return long{GsGetFileVersionInfo(path, 0, size, block.data())}; }},
      // The key "OriginalFilename" comes before the one asked for and is not held inline.
      {"VerQueryValue",
       [&] {
         void* value = nullptr;
         uint32_t length = 0;
         return long{GsVerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\ProductName",
                                     &value, &length)};
       }},
      {"CreateWindow", [] { return static_cast<long>(GsCreateWindow()); }},
      {"SetWindowText",
       [&] { return long{GsSetWindowText(window, "a text far too long to be held inline")}; }},
  };
  for (const auto& c : cases) {
    std::strcpy(text, "stale");
    // Starting at -1 keeps a call that throws from passing the later check for 0.
    long result = -1;
    gs_test::FailNextAllocation();
    EXPECT_NO_THROW(result = c.call()) << c.name;
    EXPECT_FALSE(gs_test::AllocationFailurePending()) << c.name << ": no allocation was made";
    gs_test::FailNextAllocation(false);
    EXPECT_EQ(result, 0) << c.name;
    // For SetWindowText this repeat also stores the long text that is read back after the loop.
    EXPECT_NE(c.call(), 0) << c.name << " works again";
  }
  // "Unsupported file format" has 23 characters; the terminator is not counted.
  EXPECT_EQ(GsLoadString(Self(), 30007, text, sizeof text), 23);
  char shown[64];
  GsGetWindowText(window, shown, sizeof shown);
  EXPECT_STREQ(shown, "a text far too long to be held inline");
  GsDestroyWindow(window);
}

}  // namespace
