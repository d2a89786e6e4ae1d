// What the suites of the command's output targets share: temporary folders, the export's
// arguments, the temporary files a run leaves, a large worksheet to watch a run on, and the
// host and namespace names that temporary file names carry.
#ifndef GRIDSEND_TESTS_HARDENING_TARGET_SUPPORT_H
#define GRIDSEND_TESTS_HARDENING_TARGET_SUPPORT_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardening/process_runner.h"

namespace targets {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long a wait for something the child is bound to do may take before the test gives up on
// it (a guard against a hung suite, not a measure of speed).
inline constexpr auto kPatience = 60s;

struct FileType {
  const char* type;
  const char* extension;
};

inline constexpr FileType kTypes[] = {
    {"csv", ".csv"}, {"tab", ".tab"}, {"txt", ".txt"}, {"xls", ".xls"}, {"db", ".db"},
    {"db2", ".db2"}, {"db3", ".dbf"}, {"wks", ".wks"}, {"wq1", ".wq1"}, {"wrk", ".wrk"},
};

// A text column with letters outside ASCII, a number column and a date column.
inline constexpr const char* kSmallCsv =
    "name,qty,day\n"
    "K\xC3\xA4se,12.5,2024-03-01\n"
    "Brot,3,2023-12-31\n"
    "\xC3\x84pfel,-7,1999-01-15\n";

class TempDir {
 public:
  explicit TempDir(const std::string& what) {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("gridsend-targets-" + what + "-" +
                                         std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder of its own with the small worksheet (in.csv) and an empty tmp/ to be TMPDIR.
struct SmallWorksheet {
  explicit SmallWorksheet(const std::string& what) : dir(what), in(dir / "in.csv"), tmp(dir / "tmp") {
    WriteFile(in, kSmallCsv);
    fs::create_directory(tmp);
  }
  TempDir dir;
  fs::path in;
  fs::path tmp;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Byte equality, reported by size and first difference rather than by dumping binary files.
inline ::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return ::testing::AssertionFailure() << got.size() << " bytes where " << want.size()
                                       << " were wanted; the first difference at byte " << at;
}

inline bool IsTempName(const std::string& name) {
  return name.starts_with(".tblw-") && name.ends_with(".tmp");
}

// readdir only, so that it is cheap enough to poll in a tight loop.
inline std::vector<std::string> TempFilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (IsTempName(e->d_name)) names.push_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

inline std::vector<std::string> EntriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline struct stat LstatOf(const fs::path& path) {
  struct stat s {};
  if (lstat(path.c_str(), &s) != 0) s.st_mode = 0;
  return s;
}

// The export of in to out, with the type given (none: from out's name).
inline std::vector<std::string> ExportArgs(const fs::path& in, const std::string& out,
                                    const std::string& type) {
  std::vector<std::string> args{GRIDSEND_PROGRAM, "export", in.string(), out};
  if (!type.empty()) {
    args.push_back("--type");
    args.push_back(type);
  }
  for (const char* a : {"--mixed-dates", "yes", "--no-progress"}) args.push_back(a);
  return args;
}

inline std::vector<std::string> Joined(std::vector<std::string> front,
                                const std::vector<std::string>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

inline ChildOptions WithTmpdir(const fs::path& tmp) {
  ChildOptions o;
  o.environment = {"TMPDIR=" + tmp.string()};
  return o;
}

// Polls until ready() holds; false when the child ended first or patience ran out.
template <typename Ready>
inline bool WaitWhileRunning(Child& child, Ready ready) {
  const auto deadline = Clock::now() + kPatience;
  while (child.Running() && Clock::now() < deadline) {
    if (ready()) return true;
  }
  return false;
}

inline bool WaitForTempFile(Child& child, const fs::path& dir) {
  return WaitWhileRunning(child, [&] { return !TempFilesIn(dir).empty(); });
}

// True when the child holds a temporary file open whose name is already removed: a stream
// target's file is complete then, and the child is on its way to open the target.
inline bool HoldsRemovedTempFile(pid_t pid) {
  std::error_code error;
  const fs::path fds = fs::path("/proc") / std::to_string(pid) / "fd";
  for (fs::directory_iterator it(fds, error), end; !error && it != end; it.increment(error)) {
    std::error_code unreadable;
    const std::string target = fs::read_symlink(it->path(), unreadable).string();
    if (target.find("/.tblw-") != std::string::npos && target.ends_with(" (deleted)")) return true;
  }
  return false;
}

// The host's name as temporary file names carry it.
inline std::string HostForFiles(std::string host) {
  if (host.empty()) host = "host";
  if (host.size() > 64) host.resize(64);
  for (char& c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!plain) c = '_';
  }
  return host;
}

inline std::string SystemHostName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return host;
}

// The process namespace as temporary file names carry it, in decimal.
inline std::string ProcessNamespace() {
  struct stat s {};
  return stat("/proc/self/ns/pid", &s) == 0 ? std::to_string(s.st_ino) : std::string();
}

inline bool IsHex16(const std::string& s) {
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The identifier of a process that has ended (and been reaped).
inline pid_t DeadPid() {
  Child done({"/bin/true"});
  done.Wait();
  return done.pid();
}

inline bool Permitted(const std::vector<std::string>& argv) { return RunChild(argv).status == 0; }

inline bool OneLineWith(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos && text.find('\n') == text.size() - 1;
}

// A million rows of four columns, about 40 MB: an export of it runs long enough to be watched
// and signalled while its temporary file exists. Made once for the whole binary.
inline const fs::path& BigCsv() {
  static const struct Big {
    fs::path dir;
    fs::path file;
    Big() {
      std::random_device rd;
      dir = fs::temp_directory_path() /
            ("gridsend-targets-big-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
      fs::create_directories(dir);
      file = dir / "big.csv";
      std::string text = "id,text,number,day\n";
      text.reserve(size_t{42} << 20);
      char line[128];
      for (int i = 0; i < 1000000; ++i) {
        const int n = std::snprintf(line, sizeof line, "%d,K\xC3\xA4se %d,%d.%02d,%04d-%02d-%02d\n",
                                    i, i % 977, i / 7, i % 100, 1990 + i % 35, 1 + i % 12,
                                    1 + i % 28);
        text.append(line, static_cast<size_t>(n));
      }
      WriteFile(file, text);
    }
    ~Big() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } big;
  return big.file;
}

// What the child writes into fd (nonblocking) while it runs, and after its end until
// `expected` bytes have come or nothing more comes.
inline std::string ReadWhileRunning(int fd, Child& child, size_t expected) {
  std::string got;
  char block[65536];
  bool ended = false;
  auto quietSince = Clock::now();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 10);
    ssize_t n = 0;
    if (ready > 0 && (p.revents & POLLIN) != 0) n = read(fd, block, sizeof block);
    if (n > 0) {
      got.append(block, static_cast<size_t>(n));
      quietSince = Clock::now();
      continue;
    }
    // A FIFO without a writer reports a hang-up at once: no busy loop on it.
    if (ready > 0) std::this_thread::sleep_for(1ms);
    if (!ended && !child.Running()) {
      ended = true;
      quietSince = Clock::now();
    }
    const auto quiet = Clock::now() - quietSince;
    if (ended && (got.size() >= expected ? quiet > 100ms : quiet > 5s)) break;
  }
  return got;
}

// The process's file mode creation mask for the span of a scope; a child started within it
// inherits it.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : old_(umask(mask)) {}
  ~UmaskScope() { umask(old_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t old_;
};

}  // namespace targets

#endif
