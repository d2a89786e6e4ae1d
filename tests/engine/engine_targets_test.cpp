// What an output path can name on POSIX, and how the engine writes each: a stream target
// (device, FIFO, descriptor) gets the finished file's bytes and is never renamed over; a
// symbolic link stays and the file it names is replaced; temporary files are private while
// the export runs, and the finished file gets the replaced file's mode, or a new file's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/file_io.h"
#include "engine/tblw.h"
#include "engine_fixture.h"
#include "platform/temp_files.h"

namespace tblw {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedRows;
using testing::ExportRows;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

mode_t ModeOf(const std::string& path) {
  struct stat s{};
  EXPECT_EQ(lstat(path.c_str(), &s), 0) << path;
  return s.st_mode;
}

std::vector<std::string> TempFilesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& n : dir.entries()) {
    if (n.starts_with(".tblw-")) names.push_back(dir.file(n));
  }
  return names;
}

// TMPDIR pointed at a directory of the test's own for its lifetime, so that the private files
// of stream targets can be seen and counted.
class StreamTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) oldTmp_ = old;
    setenv("TMPDIR", tmp_.path().c_str(), 1);
  }
  void TearDown() override {
    fileio::ClearFault();
    fileio::ResetHooks();
    if (oldTmp_) {
      setenv("TMPDIR", oldTmp_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TempDir dir_;
  TempDir tmp_;
  std::optional<std::string> oldTmp_;
};

TEST_F(StreamTargets, AFifoGetsTheWholeFileAndStaysAFifo) {
  const std::string fifo = dir_.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadAll(fifo); });
  const testing::ExportOutcome r = ExportRows(fifo, 3000, "fifo text");
  reader.join();
  EXPECT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(received, ExpectedRows(3000, "fifo text"));
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"pipe"});
  EXPECT_TRUE(tmp_.entries().empty());
}

TEST_F(StreamTargets, ADeviceIsWrittenIntoNeverReplaced) {
  // A null device of the test's own, so that a fault here cannot take the system's.
  const std::string null = dir_.file("null");
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
  }
  const testing::ExportOutcome r = ExportRows(null, 10, "x");
  EXPECT_EQ(r.code, 0) << r.message;
  EXPECT_TRUE(S_ISCHR(ModeOf(null)));
  // Its directory gets no temporary file either.
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"null"});
  EXPECT_TRUE(tmp_.entries().empty());
}

// The k-th file call of an export to a descriptor fails, for k = 1, 2, ... until one completes:
// every failure is reported and leaves no private file; one before the descriptor is written
// writes nothing into it.
TEST_F(StreamTargets, AFaultAnywhereIsReportedAndNothingIsWrittenBeforeTheEnd) {
  static bool streamOpened;
  fileio::Hooks hooks = fileio::DefaultHooks();
  hooks.openStream = [](const char* path, const GsTarget* target, std::FILE** out) {
    const int e = fileio::DefaultHooks().openStream(path, target, out);
    streamOpened = e == 0;
    return e;
  };
  fileio::SetHooks(hooks);
  const std::string text(200, 's');
  const int rows = 12000;  // past one delivery block
  const std::string expected = ExpectedRows(rows, text);
  const std::string sink = dir_.file("sink");
  for (uint64_t k = 1;; ++k) {
    SCOPED_TRACE(k);
    const int fd = open(sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string target = "/dev/fd/" + std::to_string(fd);
    streamOpened = false;
    fileio::InjectFault(k, EIO);
    const testing::ExportOutcome r = ExportRows(target, rows, text);
    const bool fired = fileio::FaultFired();
    fileio::ClearFault();
    close(fd);
    EXPECT_TRUE(tmp_.entries().empty());
    if (!fired) {
      EXPECT_EQ(r.code, 0) << r.message;
      EXPECT_TRUE(ReadAll(sink) == expected);
      break;
    }
    const std::string got = ReadAll(sink);
    if (r.code == 0) {
      // Only the removal of the private file's name may fail without failing the export:
      // the file goes when it is closed.
      EXPECT_TRUE(got == expected);
    } else {
      EXPECT_NE(r.message.find(target), std::string::npos) << r.message;
      if (!streamOpened) {
        EXPECT_EQ(got.size(), 0u);
      }
      EXPECT_TRUE(expected.starts_with(got));
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_LT(k, 200u);
  }
}

TEST_F(StreamTargets, AClosedDescriptorIsRefusedAtOnce) {
  const testing::ExportOutcome r = ExportRows("/dev/fd/987", 1, "x");
  EXPECT_EQ(r.message, std::string("cannot create the output file: /dev/fd/987: ") +
                           std::strerror(EBADF));
  EXPECT_TRUE(tmp_.entries().empty());
}

class FileTargets : public ::testing::Test {
 protected:
  void TearDown() override {
    fileio::ClearFault();
    fileio::ResetHooks();
  }
  TempDir dir_;
};

TEST_F(FileTargets, TheTemporaryFileIsPrivateWhileTheExportRuns) {
  const std::string target = dir_.file("payroll.csv");
  const int32_t h = TBW_OpenEnvironment();
  TBW_InitUserDict(h, 1);
  TBW_AddUserVar(h, 0, "pay", 2, 255, 0);
  ASSERT_EQ(TBW_OpenOutFile(h, 18, target.c_str()), 0);
  const std::vector<std::string> temps = TempFilesIn(dir_);
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(ModeOf(temps[0]) & 07777, 0600u);
  TBW_SetVarString(h, 0, "1000");
  TBW_WriteRecord(h);
  EXPECT_EQ(TBW_CloseFiles(h), 0);
  TBW_CloseEnvironment(h);
}

TEST_F(FileTargets, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const struct {
    const char* what;
    mode_t oldMode;  // 0: no file before
    mode_t umask;
    mode_t expected;
  } cases[] = {
      {"a private file", 0600, 022, 0600},
      {"a group file", 0640, 077, 0640},
      {"an executable", 0755, 022, 0755},
      {"a new file under 022", 0, 022, 0644},
      {"a new file under 027", 0, 027, 0640},
  };
  const std::string target = dir_.file("out.csv");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(target);
    if (c.oldMode != 0) {
      WriteAll(target, "old");
      ASSERT_EQ(chmod(target.c_str(), c.oldMode), 0);
    }
    const mode_t kept = umask(c.umask);
    const testing::ExportOutcome r = ExportRows(target, 2, "x");
    umask(kept);
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(ModeOf(target) & 07777, c.expected);
    EXPECT_EQ(ReadAll(target), ExpectedRows(2, "x"));
  }
}

// The replaced file's extended attributes go to the new file through its descriptor; one that
// cannot be given fails the export by its name, and the old file stays.
TEST_F(FileTargets, AReplacedFileKeepsItsExtendedAttributesOrStays) {
  const std::string target = dir_.file("out.csv");
  WriteAll(target, "old");
  if (setxattr(target.c_str(), "user.origin", "ledger", 6, 0) != 0) {
    GTEST_SKIP() << "no user attributes on this file system: " << std::strerror(errno);
  }
  testing::ExportOutcome r = ExportRows(target, 2, "x");
  ASSERT_EQ(r.code, 0) << r.message;
  char value[16] = {};
  EXPECT_EQ(getxattr(target.c_str(), "user.origin", value, sizeof value), 6);
  EXPECT_STREQ(value, "ledger");

  fileio::Hooks hooks = fileio::DefaultHooks();
  hooks.keepAttributes = [](std::FILE*, const GsAttributeSet*, char* name, size_t size) {
    std::snprintf(name, size, "%s", "user.origin");
    return EPERM;
  };
  fileio::SetHooks(hooks);
  WriteAll(target, "old");
  ASSERT_EQ(setxattr(target.c_str(), "user.origin", "ledger", 6, 0), 0);
  r = ExportRows(target, 2, "x");
  EXPECT_EQ(r.code, static_cast<int32_t>(ErrorCode::CloseFailed));
  EXPECT_NE(r.message.find(target + ": cannot give the new file the extended attribute "
                                    "user.origin, so the old file is kept: "),
            std::string::npos)
      << r.message;
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.csv"});
}

TEST_F(FileTargets, ALinkStaysAndTheFileItNamesIsReplaced) {
  fs::create_directory(dir_.path() / "data");
  const std::string real = dir_.file("data/real.csv");
  WriteAll(real, "old");
  const std::string link = dir_.file("link.csv");
  fs::create_symlink("data/real.csv", link);
  const std::string chain = dir_.file("chain.csv");
  fs::create_symlink("link.csv", chain);

  // While the export runs, its file is beside the file it will replace.
  const int32_t h = TBW_OpenEnvironment();
  TBW_InitUserDict(h, 1);
  TBW_AddUserVar(h, 0, "a", 2, 255, 0);
  ASSERT_EQ(TBW_OpenOutFile(h, 18, chain.c_str()), 0);
  size_t besideReal = 0;
  for (const auto& e : fs::directory_iterator(dir_.path() / "data")) {
    besideReal += e.path().filename().string().starts_with(".tblw-") ? 1 : 0;
  }
  EXPECT_EQ(besideReal, 1u);
  TBW_SetVarString(h, 0, "new");
  TBW_WriteRecord(h);
  EXPECT_EQ(TBW_CloseFiles(h), 0);
  TBW_CloseEnvironment(h);

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_EQ(ReadAll(real), "a\r\nnew\r\n");
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"chain.csv", "data", "link.csv"}));
}

TEST_F(FileTargets, ALinkToNothingIsRefused) {
  const std::string link = dir_.file("dangling.csv");
  fs::create_symlink("missing/nowhere.csv", link);
  const testing::ExportOutcome r = ExportRows(link, 1, "x");
  EXPECT_EQ(r.message,
            "cannot create the output file: " + link + ": a symbolic link to a file that does "
                                                       "not exist");
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"dangling.csv"});
  EXPECT_FALSE(fs::exists(dir_.file("missing")));
}

// What a signal handler calls: every kept name goes, the forgotten ones stay.
TEST(TempNameRecord, RemovesWhatIsKeptAndNothingElse) {
  TempDir dir;
  std::vector<int> tickets;
  for (int i = 0; i < 70; ++i) {  // more than one would ever keep at once
    const std::string path = dir.file("kept" + std::to_string(i));
    WriteAll(path, "x");
    tickets.push_back(GsKeepTempName(path.c_str()));
    ASSERT_GE(tickets.back(), 0);
  }
  const std::string forgotten = dir.file("forgotten");
  WriteAll(forgotten, "x");
  GsForgetTempName(GsKeepTempName(forgotten.c_str()));
  GsRemoveKeptTempFiles();
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"forgotten"});
  for (int t : tickets) GsForgetTempName(t);
  EXPECT_EQ(GsKeepTempName(std::string(5000, 'p').c_str()), -1);  // past the record's bound
}

}  // namespace
}  // namespace tblw
