// The names of temporary files, and the sweep that removes those a killed process of this host
// left behind: never another host's, a live process's (in this container or another) or a
// file of another pattern.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/core/temp_names.h"
#include "engine_fixture.h"
#include "platform/file_replace.h"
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
    unsigned long long space;
  } cases[] = {
      {".tblw-build.example_1-4242-4026531836-0123456789abcdef.tmp", "build.example_1", 4242,
       4026531836},
      {".tblw-h-1-18446744073709551615-ffffffffffffffff.tmp", "h", 1, 18446744073709551615ull},
      {".tblw-build.example_1-4242-0123456789abcdef.tmp", "build.example_1", 4242, 0},
      {".tblw-h-1-ffffffffffffffff.tmp", "h", 1, 0},
      {".tblw-h-1-18446744073709551616-ffffffffffffffff.tmp", nullptr, 0, 0},  // past 64 bits
      {".tblw-h-1-0-ffffffffffffffff.tmp", nullptr, 0, 0},    // no namespace is numbered 0
      {".tblw-h-1-4026531836-7-ffffffffffffffff.tmp", nullptr, 0, 0},
      {".tblw-h-1--ffffffffffffffff.tmp", nullptr, 0, 0},
      {".tblw-0123456789abcdef.tmp", nullptr, 0, 0},           // an earlier release's name
      {".tblw-h-4242-0123456789abcde.tmp", nullptr, 0, 0},     // 15 digits
      {".tblw-h-4242-0123456789ABCDEF.tmp", nullptr, 0, 0},    // upper-case digits
      {".tblw--4242-0123456789abcdef.tmp", nullptr, 0, 0},     // no host
      {".tblw-h--0123456789abcdef.tmp", nullptr, 0, 0},        // no process
      {".tblw-h-42x-0123456789abcdef.tmp", nullptr, 0, 0},
      {".tblw-h-12345678901-0123456789abcdef.tmp", nullptr, 0, 0},  // past any process number
      {".tblw-my-host-4242-0123456789abcdef.tmp", nullptr, 0, 0},   // '-' is never in a host
      {".tblw-h-4242-0123456789abcdef.tmp.keep", nullptr, 0, 0},
      {"tblw-h-4242-0123456789abcdef.tmp", nullptr, 0, 0},
      {"payroll.dbf", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = ParseTempFileName(c.name);
    ASSERT_EQ(parts.has_value(), c.host != nullptr);
    if (!parts) continue;
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->pid, c.pid);
    EXPECT_EQ(parts->space, c.space);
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
  EXPECT_EQ(parts->space, GsProcessNamespace());
}

// A file of the engine's own making is claimed from the moment it has permissions: another
// open description cannot take it while the maker's stream is open, and can once it is closed.
TEST(TempNames, AFileOfOursIsClaimedWhileItIsOpen) {
  if (GsProcessNamespace() == 0) GTEST_SKIP() << "no claims: a file is its maker's while open";
  TempDir dir;
  const std::string path = dir.file(TempFileName());
  std::FILE* file = GsCreateNewFile(path.c_str(), 1);
  ASSERT_NE(file, nullptr);
  struct stat s {};
  ASSERT_EQ(stat(path.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0600u);
  EXPECT_EQ(GsTempFileOwner(path.c_str()), GS_OWNER_HOLDS);
  const int hold = GsHoldTempFile(file);
  std::fclose(file);
  EXPECT_EQ(GsTempFileOwner(path.c_str()), GS_OWNER_HOLDS) << "held past the stream's close";
  GsReleaseTempFile(hold);
  EXPECT_EQ(GsTempFileOwner(path.c_str()), GS_OWNER_GONE);
  // A file with no permissions has not been claimed yet: it cannot be judged.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_EQ(GsTempFileOwner(path.c_str()), GS_OWNER_UNKNOWN);
}

TEST(TempNames, TheSweepRemovesOnlyLeftoversOfDeadProcessesOfThisHost) {
  TempDir dir;
  const std::string host = Host();
  // No process has this number (it is past every system's range).
  const std::string dead = "4294967295";
  const std::string self = std::to_string(GsProcessId());
  // Windows has neither process namespaces nor claims: there the names carry none, and only the
  // process number judges them.
  const bool spaces = GsProcessNamespace() != 0;
  const std::string space = spaces ? std::to_string(GsProcessNamespace()) : std::string("7");
  // A namespace no process here is in: another container's.
  const std::string other = "1";
  enum Claim { kNone, kHeld, kUnclaimed };
  struct Planted {
    std::string name;
    Claim claim;
    bool removed;
  };
  const std::vector<Planted> spaceless = {
      {".tblw-" + host + "-" + dead + "-0123456789abcdef.tmp", kNone, true},
      {".tblw-" + host + "-" + self + "-0123456789abcdef.tmp", kNone, false},
      {".tblw-otherhost-" + dead + "-0123456789abcdef.tmp", kNone, false},
      {".tblw-0123456789abcdef.tmp", kNone, false},
  };
  const std::vector<Planted> files = !spaces ? spaceless : std::vector<Planted>{
      {".tblw-" + host + "-" + dead + "-" + space + "-0123456789abcdef.tmp", kNone, true},
      // A forked child of the dead process may still hold the file.
      {".tblw-" + host + "-" + dead + "-" + space + "-1123456789abcdef.tmp", kHeld, false},
      // Another export of ours.
      {".tblw-" + host + "-" + self + "-" + space + "-0123456789abcdef.tmp", kNone, false},
      // Another container's: its number says nothing here, its claim does.
      {".tblw-" + host + "-" + self + "-" + other + "-2123456789abcdef.tmp", kNone, true},
      {".tblw-" + host + "-" + dead + "-" + other + "-3123456789abcdef.tmp", kHeld, false},
      {".tblw-" + host + "-" + dead + "-" + other + "-4123456789abcdef.tmp", kUnclaimed, false},
      {".tblw-otherhost-" + dead + "-" + space + "-0123456789abcdef.tmp", kNone, false},
      // An earlier release's, from this container or any other: it cannot be judged.
      {".tblw-" + host + "-" + dead + "-0123456789abcdef.tmp", kNone, false},
      {".tblw-0123456789abcdef.tmp", kNone, false},
      {"report.dbf", kNone, false},
  };
  std::vector<int> held;
  for (const auto& f : files) {
    WriteAll(dir.file(f.name), "x");
    if (f.claim == kUnclaimed) {
      ASSERT_EQ(chmod(dir.file(f.name).c_str(), 0), 0);
    }
    if (f.claim != kHeld) continue;
    const int fd = open(dir.file(f.name).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(GsClaimTempFile(fd), 0);
    held.push_back(fd);
  }
  // Named like a leftover, but not a file.
  const std::string folder = ".tblw-" + host + "-" + dead + "-" + space + "-fedcba9876543210.tmp";
  std::filesystem::create_directory(dir.file(folder));

  RemoveLeftovers(dir.path().string() + "/");
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(std::filesystem::exists(dir.file(f.name)), !f.removed);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(folder)));
  for (const int fd : held) close(fd);
}

}  // namespace
}  // namespace tblw
