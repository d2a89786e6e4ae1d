// The names of temporary files, and the sweep that removes those a killed process of this host
// left behind: never another host's, a live process's or a file of another pattern.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/temp_names.h"
#include "engine_fixture.h"
#include "platform/temp_files.h"

namespace tblw {
namespace {

using testing::TempDir;
using testing::WriteAll;

std::string Host() {
  char host[80];
  GsHostNameForFiles(host, sizeof host);
  return host;
}

TEST(TempNames, OnlyTheEnginesPatternParses) {
  const struct {
    const char* name;
    const char* host;  // null: not a temporary file of the engine
    unsigned long pid;
  } cases[] = {
      {".tblw-build.example_1-4242-0123456789abcdef.tmp", "build.example_1", 4242},
      {".tblw-h-1-ffffffffffffffff.tmp", "h", 1},
      {".tblw-0123456789abcdef.tmp", nullptr, 0},           // an earlier release's name
      {".tblw-h-4242-0123456789abcde.tmp", nullptr, 0},     // 15 digits
      {".tblw-h-4242-0123456789ABCDEF.tmp", nullptr, 0},    // upper-case digits
      {".tblw--4242-0123456789abcdef.tmp", nullptr, 0},     // no host
      {".tblw-h--0123456789abcdef.tmp", nullptr, 0},        // no process
      {".tblw-h-42x-0123456789abcdef.tmp", nullptr, 0},
      {".tblw-h-12345678901-0123456789abcdef.tmp", nullptr, 0},  // past any process number
      {".tblw-my-host-4242-0123456789abcdef.tmp", nullptr, 0},   // '-' is never in a host
      {".tblw-h-4242-0123456789abcdef.tmp.keep", nullptr, 0},
      {"tblw-h-4242-0123456789abcdef.tmp", nullptr, 0},
      {"payroll.dbf", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = ParseTempFileName(c.name);
    ASSERT_EQ(parts.has_value(), c.host != nullptr);
    if (!parts) continue;
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->pid, c.pid);
  }
}

TEST(TempNames, ANewNameSaysWhichHostAndProcessMadeIt) {
  const std::string a = TempFileName();
  const std::string b = TempFileName();
  EXPECT_NE(a, b);
  const auto parts = ParseTempFileName(a);
  ASSERT_TRUE(parts.has_value()) << a;
  EXPECT_EQ(parts->host, Host());
  EXPECT_EQ(parts->pid, GsProcessId());
}

TEST(TempNames, TheSweepRemovesOnlyLeftoversOfDeadProcessesOfThisHost) {
  TempDir dir;
  const std::string host = Host();
  // No process has this number (it is past every system's range).
  const std::string dead = "4294967295";
  const std::string self = std::to_string(GsProcessId());
  const struct {
    std::string name;
    bool removed;
  } files[] = {
      {".tblw-" + host + "-" + dead + "-0123456789abcdef.tmp", true},
      {".tblw-" + host + "-" + self + "-0123456789abcdef.tmp", false},  // another export of ours
      {".tblw-otherhost-" + dead + "-0123456789abcdef.tmp", false},
      {".tblw-0123456789abcdef.tmp", false},
      {"report.dbf", false},
  };
  for (const auto& f : files) WriteAll(dir.file(f.name), "x");
  // Named like a leftover, but not a file.
  const std::string folder = ".tblw-" + host + "-" + dead + "-fedcba9876543210.tmp";
  std::filesystem::create_directory(dir.file(folder));

  RemoveLeftovers(dir.path().string() + "/");
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(std::filesystem::exists(dir.file(f.name)), !f.removed);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(folder)));
}

}  // namespace
}  // namespace tblw
