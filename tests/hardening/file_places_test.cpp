// Where the command's files go and what it finds there, each case a real process: every way of
// writing standard output's name appends through the descriptor; writers in containers of one
// host name share a folder; a killed run's input spool is removed by any later run; a control
// group's memory limit refuses a worksheet in words; an overflowing row is refused; a replaced
// file keeps its ACL and extended attributes; a full TMPDIR behind a stream target and a
// read-only folder are refused naming what the user can act on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardening/process_runner.h"
#include "tests/hardening/target_support.h"
#include "tests/wkgrid/workbook_package.h"

namespace {

using namespace targets;
namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

ino_t InodeOf(const fs::path& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// A child of pid as /proc lists it (the first), or -1.
pid_t ChildOf(pid_t pid) {
  const std::string list = ReadFile(fs::path("/proc") / std::to_string(pid) / "task" /
                                    std::to_string(pid) / "children");
  return list.empty() ? -1 : static_cast<pid_t>(std::stol(list));
}

TEST(FilePlaces, EverySpellingOfStandardOutputAppendsThroughTheDescriptor) {
  const SmallWorksheet small("spellings");
  const TempDir& dir = small.dir;
  const fs::path& in = small.in;
  const fs::path& tmp = small.tmp;
  fs::create_symlink("/dev/stdout", dir / "link-to-stdout");
  const std::vector<std::string> spellings = {
      "/dev/stdout",          "/dev//stdout",           "//dev/stdout",
      "/dev/./stdout",        "/dev/fd/1",              "/dev/fd//1",
      "/proc/self/fd/1",      "/proc/thread-self/fd/1", "/proc/self/../self/fd/1",
      (dir / "link-to-stdout").string(),
  };
  const fs::path log = dir / "log";
  for (const FileType& t : kTypes) {
    SCOPED_TRACE(t.type);
    const fs::path file = dir / (std::string("file") + t.extension);
    ASSERT_EQ(RunChild(ExportArgs(in, file.string(), t.type)).status, 0);
    const std::string want = ReadFile(file);
    fs::remove(file);
    for (const std::string& spelling : spellings) {
      SCOPED_TRACE(spelling);
      WriteFile(log, "held before\n");
      const ino_t before = InodeOf(log);
      ChildOptions options = WithTmpdir(tmp);
      options.output = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      ASSERT_GE(options.output, 0);
      const ChildEnd end = RunChild(ExportArgs(in, spelling, t.type), options);
      close(options.output);
      EXPECT_EQ(end.status, 0) << end.err;
      EXPECT_EQ(InodeOf(log), before) << "the file behind the descriptor was replaced";
      EXPECT_TRUE(SameBytes(ReadFile(log), "held before\n" + want));
      EXPECT_TRUE(fs::is_empty(tmp));
    }
  }
}

// Two writers of one host name, each in a process namespace of its own (containers of one pod
// on a shared volume): the first's process number means nothing to the second.
TEST(FilePlaces, WritersInSeparateProcessNamespacesShareAFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for process namespaces";
  if (!Permitted({"unshare", "-pf", "--mount-proc", "true"})) {
    GTEST_SKIP() << "unshare -pf --mount-proc is not permitted here";
  }
  const fs::path& big = BigCsv();
  TempDir smallDir("pod-input");
  const fs::path small = smallDir / "in.csv";
  WriteFile(small, kSmallCsv);
  // The first writer runs as process 2 of its namespace (under a shell that does not exec it),
  // the second as process 1 of its own: in the second's namespace there is no process 2.
  const std::vector<std::string> first = {"unshare", "-pf", "--mount-proc", "sh", "-c",
                                          "\"$@\"; exit $?", "sh"};
  const std::vector<std::string> second = {"unshare", "-pf", "--mount-proc"};

  SCOPED_TRACE("a live writer's temporary file stays");
  bool overlapped = false;
  for (int attempt = 0; attempt < 4 && !overlapped; ++attempt) {
    TempDir dir("pod");
    Child a(Joined(first, ExportArgs(big, (dir / "a.csv").string(), "")));
    ASSERT_TRUE(WaitForTempFile(a, dir.path())) << "the first writer made no temporary file";
    const ChildEnd b = RunChild(Joined(second, ExportArgs(small, (dir / "b.csv").string(), "")));
    EXPECT_EQ(b.status, 0) << b.err;
    overlapped = a.Running();
    const ChildEnd end = a.Wait();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "");
    EXPECT_GT(fs::file_size(dir / "a.csv"), fs::file_size(big) / 2);
    EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"a.csv", "b.csv"}));
  }
  EXPECT_TRUE(overlapped) << "the first export always ended before the second swept";

  SCOPED_TRACE("a killed writer's temporary file goes");
  TempDir dir("pod-killed");
  Child a(Joined(first, ExportArgs(big, (dir / "a.csv").string(), "")));
  ASSERT_TRUE(WaitForTempFile(a, dir.path()));
  // The namespace's first process ends, and the kernel ends every other one with it.
  const pid_t init = ChildOf(a.pid());
  ASSERT_GT(init, 0);
  ASSERT_EQ(kill(init, SIGKILL), 0);
  a.Wait();
  ASSERT_EQ(TempFilesIn(dir.path()).size(), 1u);
  const ChildEnd b = RunChild(Joined(second, ExportArgs(small, (dir / "b.csv").string(), "")));
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"b.csv"});
}

// Past 64 MB, standard input is spooled to a file in TMPDIR; a kill -9 leaves it there.
TEST(FilePlaces, AKilledRunsInputSpoolIsRemovedByEveryKindOfLaterRun) {
  static const std::string input = [] {
    const std::string once = ReadFile(BigCsv());
    return once + once.substr(once.find('\n') + 1);  // about 80 MB
  }();
  signal(SIGPIPE, SIG_IGN);  // the killed reader's pipe
  TempDir dir("spools");
  const fs::path small = dir / "small.csv";
  WriteFile(small, kSmallCsv);
  const struct {
    const char* what;
    bool fromStandardInput;
    const char* output;
  } later[] = {
      {"standard input to a file", true, "out.csv"},
      {"a file to a file", false, "out.csv"},
      {"a file to standard output", false, "-"},
  };
  for (const auto& l : later) {
    SCOPED_TRACE(l.what);
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    ChildOptions options = WithTmpdir(tmp);
    options.input = pipeFds[0];
    Child spooling(ExportArgs("-", (dir / "spooled.dbf").string(), ""), options);
    close(pipeFds[0]);
    std::thread feed([fd = pipeFds[1]] {
      for (size_t at = 0; at < input.size();) {
        const ssize_t n = write(fd, input.data() + at, input.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      close(fd);
    });
    const bool spooled = WaitWhileRunning(spooling, [&] { return !TempFilesIn(tmp).empty(); });
    spooling.Signal(SIGKILL);
    spooling.Wait();
    feed.join();
    ASSERT_TRUE(spooled) << "the input was never spooled to a file";
    ASSERT_EQ(TempFilesIn(tmp).size(), 1u);

    ChildOptions next = WithTmpdir(tmp);
    if (l.fromStandardInput) next.input = open(small.c_str(), O_RDONLY | O_CLOEXEC);
    const ChildEnd end = RunChild(
        ExportArgs(l.fromStandardInput ? fs::path("-") : small,
                   std::string(l.output) == "-" ? "-" : (dir / l.output).string(), "csv"),
        next);
    if (next.input >= 0) close(next.input);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_TRUE(fs::is_empty(tmp)) << TempFilesIn(tmp).size() << " left";
    fs::remove(dir / "out.csv");
  }
}

// A memory control group of the test's own under the process's group (version 1), or under
// the root of the unified hierarchy (version 2, where the memory controller is on); removed
// when the test ends. Empty when none can be made here.
class MemoryGroup {
 public:
  MemoryGroup(uint64_t limit, std::string& why) {
    const std::string name = "gridsend-test-" + std::to_string(getpid());
    std::string v1Path;
    for (const std::string& line : Lines(ReadFile("/proc/self/cgroup"))) {
      const size_t a = line.find(':');
      const size_t b = line.find(':', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      const std::string controllers = "," + line.substr(a + 1, b - a - 1) + ",";
      if (Contains(controllers, ",memory,")) v1Path = line.substr(b + 1);
    }
    for (const char* root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
      if (!Contains(ReadFile(std::string(root) + "/cgroup.controllers"), "memory")) continue;
      const std::string dir = std::string(root) + "/" + name;
      // The root's subtree may already give its children the controller.
      WriteFile(std::string(root) + "/cgroup.subtree_control", "+memory");
      if (Make(dir) && Put(dir + "/memory.max", std::to_string(limit)) &&
          Put(dir + "/memory.swap.max", "0", true)) {
        return;
      }
      Remove();
    }
    if (!v1Path.empty()) {
      const std::string dir = "/sys/fs/cgroup/memory" + (v1Path == "/" ? "" : v1Path) + "/" + name;
      if (Make(dir) && Put(dir + "/memory.limit_in_bytes", std::to_string(limit))) return;
      Remove();
    }
    why = "no memory control group can be made here (neither version 2 nor version 1)";
  }
  ~MemoryGroup() { Remove(); }
  MemoryGroup(const MemoryGroup&) = delete;
  MemoryGroup& operator=(const MemoryGroup&) = delete;

  const std::string& path() const { return dir_; }

 private:
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Make(const std::string& dir) {
    if (mkdir(dir.c_str(), 0755) != 0) return false;
    dir_ = dir;
    return true;
  }
  static bool Put(const std::string& file, const std::string& value, bool optional = false) {
    const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return optional && errno == ENOENT;
    const bool done = write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
    close(fd);
    return done;
  }
  void Remove() {
    if (!dir_.empty()) rmdir(dir_.c_str());
    dir_.clear();
  }
  std::string dir_;
};

TEST(FilePlaces, AControlGroupsMemoryLimitRefusesAWorksheetInWords) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a control group";
  std::string why;
  // 100 MiB: "0.1 GB", below the 128 MB that eight million cells take.
  MemoryGroup group(100 << 20, why);
  if (group.path().empty()) GTEST_SKIP() << why;
  // Version 2 may refuse a process a group of its own (its rules on groups with processes).
  if (RunChild({"sh", "-c", "echo $$ >\"$0/cgroup.procs\"", group.path()}).status != 0) {
    GTEST_SKIP() << "no process may join " << group.path() << " here";
  }
  TempDir dir("cgroup");
  const fs::path in = dir / "wide.csv";
  std::string text = "a,b,c,d,e,f,g,h\n";
  for (int i = 0; i < 1000000; ++i) text += "1,2,3,4,5,6,7,8\n";
  WriteFile(in, text);
  const fs::path out = dir / "out.dbf";
  WriteFile(out, "the old target\n");
  // The shell moves itself into the group, then becomes the command.
  const std::vector<std::string> inGroup = {
      "sh", "-c", "echo $$ >\"$0/cgroup.procs\" && exec \"$@\"", group.path()};
  const ChildEnd end = RunChild(Joined(inGroup, ExportArgs(in, out.string(), "")));
  ASSERT_TRUE(end.exited) << "killed by signal " << end.signal << " instead of refused";
  EXPECT_EQ(end.status, 2) << end.err;
  EXPECT_TRUE(OneLineWith(end.err, "the worksheet does not fit in memory: 8,000,000 cells need "
                                   "0.2 GB (the control group allows 0.1 GB)"))
      << end.err;
  EXPECT_EQ(ReadFile(out), "the old target\n");
  EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"out.dbf", "wide.csv"}));
}

TEST(FilePlaces, ARowPastA64BitCountIsRefusedNamedAsTheFileHasIt) {
  TempDir dir("overflow");
  const fs::path in = dir / "rows.xlsx";
  ASSERT_TRUE(WritePackage(
      in.string(),
      XlsxParts({"<worksheet><sheetData><row r=\"9223372036854775807\"/><row><c><v>1</v></c>"
                 "</row></sheetData></worksheet>"},
                "", "")));
  const ChildEnd end = RunChild(ExportArgs(in, (dir / "out.csv").string(), ""));
  EXPECT_EQ(end.status, 2);
  EXPECT_TRUE(OneLineWith(end.err, "the sheet is larger than a worksheet can be (the row after "
                                   "row 9223372036854775807)"))
      << end.err;
  EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"rows.xlsx"});
}

TEST(FilePlaces, AReplacedFileKeepsItsAccessControlListAndExtendedAttributes) {
  TempDir dir("acl");
  const fs::path in = dir / "in.csv";
  const fs::path out = dir / "out.csv";
  WriteFile(in, kSmallCsv);
  WriteFile(out, "the old target\n");
  fs::permissions(out, fs::perms(0640));
  if (RunChild({"setfacl", "-m", "u:1234:---,g::r--", out.string()}).status != 0 ||
      RunChild({"setfattr", "-n", "user.origin", "-v", "ledger", out.string()}).status != 0) {
    GTEST_SKIP() << "no setfacl and setfattr, or a file system without ACLs and attributes";
  }
  const auto acl = [&] { return RunChild({"getfacl", "-c", out.string()}).out; };
  const auto attributes = [&] {
    return RunChild({"getfattr", "-d", "-m", "^user\\.", "--absolute-names", out.string()}).out;
  };
  const std::string aclBefore = acl();
  const std::string attributesBefore = attributes();
  ASSERT_TRUE(Contains(aclBefore, "user:1234:---")) << aclBefore;
  const ino_t before = InodeOf(out);
  const ChildEnd end = RunChild(ExportArgs(in, out.string(), ""));
  ASSERT_EQ(end.status, 0) << end.err;
  EXPECT_NE(InodeOf(out), before) << "not replaced: the case is not met";
  EXPECT_NE(ReadFile(out), "the old target\n");
  EXPECT_EQ(acl(), aclBefore);
  EXPECT_EQ(attributes(), attributesBefore);
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms(0640));
}

// The refusals in a private mount namespace: a tmpfs of a few KiB as TMPDIR, and the target's
// folder bound read-only over itself.
TEST(FilePlaces, RefusalsNameTheFolderTheUserCanActOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
  if (!Permitted({"unshare", "-m", "true"})) GTEST_SKIP() << "unshare -m is not permitted here";
  const fs::path& big = BigCsv();
  TempDir dir("refusals");
  const fs::path small = dir / "in.csv";
  WriteFile(small, kSmallCsv);
  const fs::path tmp = dir / "tmp";
  const fs::path folder = dir / "folder";
  fs::create_directories(tmp);
  fs::create_directories(folder);
  WriteFile(folder / "out.csv", "the old target\n");
  const struct {
    const char* what;
    std::string mount;
    fs::path input;
    std::string output;
    std::string message;
  } cases[] = {
      {"a full TMPDIR behind standard output",
       "mount -t tmpfs -o size=64k tmpfs \"$TMPDIR\"", big, "-",
       "the disk is full: temporary file in $TMPDIR (" + tmp.string() + "/) for /dev/stdout: "},
      {"a writable file in a read-only folder",
       "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"", small,
       (folder / "out.csv").string(),
       "cannot create the output file: " + (folder / "out.csv").string() + ": the folder " +
           folder.string() + "/ is read-only: the file cannot be replaced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = "mount --make-rprivate / && " + c.mount + " || exit 99\nshift\nexec \"$@\"";
    ChildOptions options = WithTmpdir(tmp);
    const ChildEnd end =
        RunChild(Joined({"unshare", "-m", "sh", "-c", script, "sh", folder.string()},
                        ExportArgs(c.input, c.output, "csv")),
                 options);
    ASSERT_NE(end.status, 99) << "the mount could not be made: " << end.err;
    EXPECT_EQ(end.status, 1) << end.err;
    EXPECT_TRUE(OneLineWith(end.err, c.message)) << end.err;
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(ReadFile(folder / "out.csv"), "the old target\n");
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"out.csv"});
  }
  EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
