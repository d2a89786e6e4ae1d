// Inputs that can be read only once, through WkLoadFileWith on POSIX: a FIFO written by a
// thread, standard input of a forked child, and the private temporary file that keeps what
// does not fit in memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/wkgrid/load_with.h"

namespace {

namespace fs = std::filesystem;

using LoadOnce = InputFiles;

// "i,text" rows up to about `bytes`; rows counted in *rows.
std::string Rows(std::size_t bytes, int32_t* rows) {
  // The title line is not counted in *rows. Since n starts at 0, worksheet row r holds the number
  // r - 1.
  std::string text = "i,text\n";
  int32_t n = 0;
  // The size is tested before a row is added, so the text passes `bytes` by at most one row and
  // ends in a line feed.
  for (; text.size() < bytes; ++n) text += std::to_string(n) + ",row " + std::to_string(n) + "\n";
  *rows = n;
  return text;
}

bool WriteAll(int fd, std::string_view bytes) {
  // A pipe may take fewer bytes than it is offered, so what is left is offered again until nothing
  // remains.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Sets TMPDIR for the test's span.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& dir) {
    // The old value is copied before setenv runs, because setenv may invalidate the pointer getenv
    // returned. The comma operator puts both assignments under the if.
    if (const char* old = std::getenv("TMPDIR")) old_ = old, had_ = true;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TempDirectory() {
    // had_ tells a TMPDIR that was not set from one set to an empty value; the first must be unset
    // again, not set to "".
    if (had_) ::setenv("TMPDIR", old_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST_F(LoadOnce, AFifoIsReadOnceAsItComes) {
  int32_t rows = 0;
  // 10 MiB is far more than a pipe holds, so the writer blocks again and again until the loader
  // has drained what came before.
  const std::string text = Rows(std::size_t{10} << 20, &rows);
  for (const char* name : {"feed.csv", "feed"}) {  // a FIFO without a kind in its name is CSV
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for writing waits until a reader opens it, so the writer needs its own
    // thread: on one thread the open would wait forever for the load below it.
    std::thread writer([&] {
      const int fd = ::open(path.c_str(), O_WRONLY);
      if (fd < 0) return;
      WriteAll(fd, text);
      ::close(fd);
    });
    Loaded l;
    LoadPath(l, path, Settings());
    // Joined before the first ASSERT, which returns from the test on failure: destroying a thread
    // that is still joinable ends the process.
    writer.join();
    ASSERT_NE(l.sheet, 0u) << l.error;
    ASSERT_EQ(WkSheetRows(l.sheet), rows);
    EXPECT_EQ(Title(l.sheet, 2), "text");
    EXPECT_EQ(Number(l.sheet, 1, rows), rows - 1);
    EXPECT_EQ(Text(l.sheet, 2, rows / 2), "row " + std::to_string(rows / 2 - 1));
    EXPECT_EQ(l.report.delimiter, ',');
    fs::remove(path);
  }
}

// Past the memory bound the input goes into a file of $TMPDIR, made for this user alone
// (watched while the FIFO's writer waits halfway) and gone once the load ends.
TEST_F(LoadOnce, WhatDoesNotFitInMemoryIsKeptInAPrivateFileRemovedAfterwards) {
  const fs::path temp = dir / "tmp";
  fs::create_directories(temp);
  const TempDirectory scope(temp.string());
  // The bound is 256 KiB and the writer pauses after 1.5 MiB, so the bound is well passed while
  // the directory is being watched.
  wk::TheSpoolTuning().memoryBytes = 256 << 10;
  int32_t rows = 0;
  const std::string text = Rows(std::size_t{3} << 20, &rows);
  const std::string path = (dir / "feed.csv").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // seen and mode are written by the writer thread and read here after the join, so they need no
  // lock.
  std::string seen;
  unsigned mode = 0;
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::size_t half = text.size() / 2;
    WriteAll(fd, std::string_view(text).substr(0, half));
    // Waits at most 500 times 10 ms, about five seconds. If no file shows up, the second half is
    // still written, so the load can end and the test fails on an empty name instead of hanging.
    for (int wait = 0; wait < 500 && seen.empty(); ++wait) {
      for (const auto& entry : fs::directory_iterator(temp)) {
        struct stat s;
        // The mask drops the file type and keeps the permission and set-id bits, so the comparison
        // with 0600 is exact.
        if (::stat(entry.path().c_str(), &s) == 0) mode = s.st_mode & 07777;
        seen = entry.path().filename().string();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WriteAll(fd, std::string_view(text).substr(half));
    ::close(fd);
  });
  Loaded l;
  LoadPath(l, path, Settings());
  writer.join();
  ASSERT_NE(l.sheet, 0u) << l.error;
  EXPECT_EQ(WkSheetRows(l.sheet), rows);
  EXPECT_EQ(Number(l.sheet, 1, rows), rows - 1);
  // rfind from position 0 is a test for a prefix; an empty name fails it too.
  EXPECT_EQ(seen.rfind(".tblw-", 0), 0u) << seen;
  EXPECT_EQ(mode, 0600u);
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(LoadOnce, ATemporaryFileThatCannotBeMadeFailsTheLoad) {
  // This directory is never created, so no file can be made in it.
  const TempDirectory scope((dir / "missing").string());
  wk::TheSpoolTuning().memoryBytes = 1024;
  int32_t rows = 0;
  WkLoadSettings s = Settings();
  s.encoding = "latin1";
  Loaded l;
  // The text is about 4 KiB against a bound of 1024 bytes. The input is an ordinary file here, not
  // a pipe: read as latin1, it needs the temporary file as well.
  LoadPath(l, Write("in.csv", Rows(4096, &rows)), s);
  EXPECT_EQ(l.sheet, 0u);
  EXPECT_NE(l.error.find("cannot make a temporary file in"), std::string::npos) << l.error;
}

// What the iconv decoder alone says: cp1252 leaves 0x81 undefined.
TEST_F(LoadOnce, AByteACodePageLeavesUndefinedIsRefused) {
  WkLoadSettings s = Settings();
  s.encoding = "cp1252";
  Loaded l;
  // Bytes are counted from 0: "a\r\n" takes 0 to 2, "b\r\n" 3 to 5, x is 6 and 0x81 is 7. Lines
  // are counted from 1, the title line included.
  LoadPath(l, Write("in.csv", "a\r\nb\r\nx\x81y\r\n"), s);
  EXPECT_EQ(l.sheet, 0u);
  EXPECT_NE(l.error.find("line 3 (byte 7): not valid cp1252"), std::string::npos) << l.error;
}

// Runs check in a child whose standard input is a pipe fed with bytes; its exit status.
int OnStandardInput(const std::string& bytes, const std::function<int()>& check) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  // The child closes its copy of the write end, or it would never see the end of its own input.
  // _exit leaves without running the exit handlers or flushing the stdio buffers inherited from
  // the test process.
  if (child == 0) {
    ::close(pipeFds[1]);
    ::dup2(pipeFds[0], 0);
    ::close(pipeFds[0]);
    ::_exit(check());
  }
  ::close(pipeFds[0]);
  // Input larger than the pipe is written while the child reads it. The write end is closed before
  // waitpid, since the child may be waiting for the end of input.
  WriteAll(pipeFds[1], bytes);
  ::close(pipeFds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal gives 128 plus the signal's number, so a crash is never taken for
  // the 0 of success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LoadStandardInput, DashIsStandardInputReadOnce) {
  int32_t bigRows = 0;
  const std::string big = Rows(std::size_t{2} << 20, &bigRows);
  const struct {
    const char* what;
    std::string bytes;
    int32_t inputType;
    uint64_t memoryBytes;
    char delimiter;
    const char* encoding;
    int32_t rows;
  } cases[] = {
      {"CSV by default, its delimiter found", "a;b\n1;2\n3;4\n", WK_INPUT_BY_NAME, 64 << 20, ';',
       "UTF-8", 2},
      {"TSV when told", "a,b\tc\n1,2\t3\n", WK_INPUT_TSV, 64 << 20, '\t', "UTF-8", 1},
      {"UTF-16 by its byte order mark", Utf16(u"a,b\n1,2\n", false), WK_INPUT_BY_NAME, 64 << 20,
       ',', "UTF-16LE", 1},
      {"more than memory keeps", big, WK_INPUT_CSV, 64 << 10, ',', "UTF-8", bigRows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The check runs in the forked child, where a failed gtest assertion would not reach the
    // parent. It answers by exit status instead: 1 for a failed load, 2 for a wrong shape, 3 for a
    // wrong report. The tuning it sets is the child's own copy.
    const int status = OnStandardInput(c.bytes, [&] {
      wk::TheSpoolTuning().memoryBytes = c.memoryBytes;
      WkLoadSettings s = Settings();
      s.inputType = c.inputType;
      WkLoadReport report{};
      report.size = sizeof report;
      GsSheet sheet = 0;
      char error[256] = "";
      if (WkLoadFileWith("-", &s, &sheet, error, sizeof error, &report) != 1) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
      }
      if (WkSheetRows(sheet) != c.rows || WkSheetColumns(sheet) != 2) return 2;
      // The TSV case depends on this line: split at its commas, that text would also give one row
      // of two columns, so the shape alone does not show which delimiter was used.
      if (report.delimiter != c.delimiter || std::string(report.encoding) != c.encoding) return 3;
      return 0;
    });
    EXPECT_EQ(status, 0);
  }
  // Errors name standard input.
  const int status = OnStandardInput("a\n\xFF\n", [] {
    GsSheet sheet = 0;
    char error[256] = "";
    const WkLoadSettings s = Settings();
    if (WkLoadFileWith("-", &s, &sheet, error, sizeof error, nullptr) != 0) return 1;
    return std::string(error).starts_with("standard input: line 2 (byte 2)") ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
