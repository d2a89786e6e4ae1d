// The gridsend command's output targets as separate processes see them: standard output, a
// FIFO, a terminal and a device get the finished file's bytes and are never renamed over; a
// file is replaced whole, keeping its owner, group, mode and the links that name it; the
// private temporary file is removed on every way out (a stop signal, a broken pipe, the file
// size limit, a refusal) and one left by a kill -9 is swept up by the next export.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardening/process_runner.h"
#include "tests/hardening/target_support.h"

namespace {

using namespace targets;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each type is exported twice from one input, first to a named file and then to "-", and the first
// run's bytes are the reference for the second. The test therefore needs no stored samples and no
// knowledge of the formats.
TEST(OutputTargets, StandardOutputGetsTheFileExportOfEveryType) {
  const SmallWorksheet small("stdout");
  const TempDir& dir = small.dir;
  const fs::path& in = small.in;
  const fs::path& tmp = small.tmp;
  for (const FileType& t : kTypes) {
    SCOPED_TRACE(t.type);
    const fs::path file = dir / (std::string("file") + t.extension);
    const ChildEnd written = RunChild(ExportArgs(in, file.string(), t.type));
    ASSERT_EQ(written.status, 0) << written.err;
    const ChildEnd streamed = RunChild(ExportArgs(in, "-", t.type), WithTmpdir(tmp));
    EXPECT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(streamed.err, "");
    EXPECT_FALSE(streamed.out.empty());
    EXPECT_TRUE(SameBytes(streamed.out, ReadFile(file)));
    // The streamed run had this directory as TMPDIR, so an entry here would be a temporary file
    // that outlived the command.
    EXPECT_TRUE(fs::is_empty(tmp));
    fs::remove(file);
  }
  // "-" has no extension to choose a type from, so leaving the type out is a usage error: status
  // 2, and not one byte on standard output that a reader downstream could take for a file.
  const ChildEnd untyped = RunChild(ExportArgs(in, "-", ""));
  EXPECT_EQ(untyped.status, 2);
  EXPECT_NE(untyped.err.find("needs --type"), std::string::npos) << untyped.err;
  EXPECT_EQ(untyped.out, "");
  EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"in.csv", "tmp"}));
}

// For each type a named file gives the expected bytes, then the same export goes to the FIFO while
// this process reads the other end. TMPDIR is checked as well, since a stream target's file is
// built there first.
TEST(OutputTargets, AFifoGetsTheFileExportAndStaysAFifo) {
  TempDir dir("fifo");
  const fs::path in = dir / "in.csv";
  const fs::path fifo = dir / "pipe";
  const fs::path tmp = dir / "tmp";
  WriteFile(in, kSmallCsv);
  fs::create_directory(tmp);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const FileType& t : kTypes) {
    SCOPED_TRACE(t.type);
    const fs::path file = dir / (std::string("file") + t.extension);
    ASSERT_EQ(RunChild(ExportArgs(in, file.string(), t.type)).status, 0);
    const std::string want = ReadFile(file);
    // Open before the child starts, so that its open for writing finds a reader.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    Child child(ExportArgs(in, fifo.string(), t.type), WithTmpdir(tmp));
    // The FIFO has to be drained while the child runs. It holds a bounded number of bytes (64 KiB
    // by default on Linux), so calling Wait() first would leave both processes stuck on a longer
    // file: the child in write, the test in waitpid.
    const std::string got = ReadWhileRunning(reader, child, want.size());
    const ChildEnd end = child.Wait();
    // Closed after the child has ended: without a reader the child's next write would raise
    // SIGPIPE and the export would fail.
    close(reader);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_TRUE(SameBytes(got, want));
    // Had the command renamed its finished file over the name, lstat would now report a regular
    // file here.
    EXPECT_TRUE(S_ISFIFO(LstatOf(fifo).st_mode));
    EXPECT_TRUE(fs::is_empty(tmp));
    fs::remove(file);
  }
  EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"in.csv", "pipe", "tmp"}));
}

// The test plays the terminal emulator: it reads at the master end what the command writes to the
// slave's path, and compares that with a file export of the same type.
TEST(OutputTargets, ATerminalGetsTheFileExportUntranslatedAndStaysADevice) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The slave cannot be opened until grantpt and unlockpt have succeeded, so the calls stand in
  // this order. A failure at any step means the machine offers no pseudo-terminals, which is a
  // reason to skip and not to fail.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
    if (master >= 0) close(master);
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  // Children must not inherit the master. It is set non-blocking, with its other flags kept, so
  // that a read finding no output returns at once and the reading loop can look at the child
  // again.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // Copied into a string because ptsname returns a static buffer that a later call may overwrite.
  const std::string slavePath = ptsname(master);
  // Held open for the whole test: the raw settings stay, and the master never sees a hang-up
  // between one child's close and the next one's open.
  const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  // Raw mode starts from the terminal's present settings and turns output processing off. With it
  // on, a terminal normally sends each 0x0A byte as 0x0D 0x0A, so the master would read more bytes
  // than the command wrote and the comparison would fail through no fault of the command.
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);

  TempDir dir("pty");
  const fs::path in = dir / "in.csv";
  const fs::path tmp = dir / "tmp";
  WriteFile(in, kSmallCsv);
  fs::create_directory(tmp);
  // Binary files with every byte value a terminal would otherwise change, and text lines.
  for (const char* type : {"xls", "db", "csv"}) {
    SCOPED_TRACE(type);
    // The extension names none of the types under test, so the type comes from the argument alone,
    // both here and for the terminal's path.
    const fs::path file = dir / "file.out";
    ASSERT_EQ(RunChild(ExportArgs(in, file.string(), type)).status, 0);
    const std::string want = ReadFile(file);
    Child child(ExportArgs(in, slavePath, type), WithTmpdir(tmp));
    const std::string got = ReadWhileRunning(master, child, want.size());
    const ChildEnd end = child.Wait();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_TRUE(SameBytes(got, want));
    EXPECT_TRUE(S_ISCHR(LstatOf(slavePath).st_mode));
    EXPECT_TRUE(fs::is_empty(tmp));
    fs::remove(file);
  }
  close(slave);
  close(master);
}

// The command runs as root, which could really replace /dev/null, so the whole test happens under
// a mount namespace where /dev is a throwaway tmpfs.
TEST(OutputTargets, DevNullStaysADevice) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
  // Being root is not enough: a container may still refuse unshare, so it is tried out with a
  // harmless command first.
  if (!Permitted({"unshare", "-m", "true"})) GTEST_SKIP() << "unshare -m is not permitted here";
  TempDir dir("devnull");
  const fs::path in = dir / "in.csv";
  const fs::path tmp = dir / "tmp";
  WriteFile(in, kSmallCsv);
  fs::create_directory(tmp);
  // A tmpfs over /dev in a namespace of its own, with a /dev/null of its own: were the command
  // to rename over the device, only that copy would be lost.
  const char* script =
      "mount --make-rprivate / && mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/null c 1 3 "
      "|| exit 99\n"
      "for t in csv xls db3; do\n"
      "  \"$0\" export \"$1\" /dev/null --type $t --mixed-dates yes --no-progress; echo $t rc=$?\n"
      "  test -c /dev/null && echo $t still-a-device\n"
      "done\n"
      "ls -A /dev\n";
  // With sh -c the first argument after the script is $0, here the gridsend program, and the next
  // is $1, the input. Status 99 marks a failed mount or mknod, which keeps a broken setup apart
  // from a failing export.
  const ChildEnd end =
      RunChild({"unshare", "-m", "sh", "-c", script, GRIDSEND_PROGRAM, in.string()},
               WithTmpdir(tmp));
  // The script ends with the status of its last command, ls. A failed export does not show here;
  // it shows as a different "rc=" line in the text compared below.
  ASSERT_EQ(end.status, 0) << end.out << end.err;
  // The closing "null" is the listing of /dev after three exports: nothing but the device is
  // there, so no temporary file was left beside it either.
  EXPECT_EQ(end.out,
            "csv rc=0\ncsv still-a-device\n"
            "xls rc=0\nxls still-a-device\n"
            "db3 rc=0\ndb3 still-a-device\n"
            "null\n")
      << end.err;
  EXPECT_TRUE(fs::is_empty(tmp));
}

// The export runs on a large input while this process keeps looking at its temporary file,
// recording mode and size at each look. The samples are judged only after the child has ended,
// because the final size is not known before then.
TEST(OutputTargets, TheTemporaryFileIsPrivateAndANewFileFollowsTheUmask) {
  const fs::path& big = BigCsv();
  for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
    char trace[16];
    std::snprintf(trace, sizeof trace, "umask %03o", static_cast<unsigned>(mask));
    SCOPED_TRACE(trace);
    TempDir dir("umask");
    const fs::path out = dir / "out.csv";
    // Both values come from one fstatat call, so they describe the same moment. Two separate calls
    // could pair an early mode with a later size.
    struct Sample {
      mode_t mode;
      off_t size;
    };
    std::vector<Sample> samples;
    // The child must be started inside the umask scope, because a process inherits its umask when
    // it is created, yet it must outlive that scope. An optional filled by emplace allows both.
    std::optional<Child> child;
    {
      UmaskScope scope(mask);
      child.emplace(ExportArgs(big, out.string(), ""));
    }
    const int dirFd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    // A polling loop: the directory is listed again and again until the child ends. A file can be
    // renamed between the listing and fstatat; the call then fails and that look is dropped
    // instead of being counted as an error.
    while (child->Running()) {
      for (const std::string& name : TempFilesIn(dir.path())) {
        struct stat s {};
        if (fstatat(dirFd, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0) {
          samples.push_back({static_cast<mode_t>(s.st_mode & 0777), s.st_size});
        }
      }
    }
    close(dirFd);
    const ChildEnd end = child->Wait();
    ASSERT_EQ(end.status, 0) << end.err;
    const struct stat final = LstatOf(out);
    // The mode an ordinary new file gets: 0666 with umask 022 gives 0644, and with umask 027 gives
    // 0640.
    const mode_t finalMode = 0666 & ~mask;
    EXPECT_EQ(final.st_mode & 0777, finalMode);
    // Without this check a run that never caught the temporary file would pass the loop below with
    // nothing examined.
    EXPECT_FALSE(samples.empty()) << "the temporary file was never seen";
    // The new file's mode is set through the descriptor once every byte is written, just
    // before the rename: only a complete file may have it. An empty file may still have no
    // permissions at all: the moment between its creation and its maker's claim on it.
    size_t wrong = 0;
    // With umask 022, a sample of 0600 is right at any size, mode 0 is right only at size 0, and
    // 0644 is right only at the final size. A sample of 0644 on a half-written file counts as
    // wrong, since other users could have read it.
    for (const Sample& s : samples) {
      const bool complete = s.size == final.st_size;
      if (!(s.mode == 0600 || (s.mode == 0 && s.size == 0) ||
            (complete && s.mode == finalMode))) {
        ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u) << "of " << samples.size() << " samples of the temporary file";
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());
  }
}

// The command runs as root here, so a file simply made anew would belong to root. The cases owned
// by nobody or grouped under staff pass only if the old file's ownership is carried over to its
// replacement.
TEST(OutputTargets, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  const passwd* nobody = getpwnam("nobody");
  const group* staff = getgrnam("staff");
  if (nobody == nullptr || staff == nullptr) GTEST_SKIP() << "no user nobody or group staff";
  // The ids are copied out at once, because getpwnam and getgrnam return pointers into static
  // storage that later lookups may reuse.
  const uid_t nobodyUid = nobody->pw_uid;
  const gid_t staffGid = staff->gr_gid;
  TempDir dir("owner");
  const fs::path in = dir / "in.csv";
  WriteFile(in, kSmallCsv);
  ASSERT_EQ(RunChild(ExportArgs(in, (dir / "reference.csv").string(), "")).status, 0);
  const std::string want = ReadFile(dir / "reference.csv");
  const struct {
    const char* what;
    mode_t mode;
    uid_t owner;
    gid_t group;
  } cases[] = {
      {"nobody:staff 0640", 0640, nobodyUid, staffGid},
      {"root:staff 0600", 0600, 0, staffGid},
      {"nobody:root 0755", 0755, nobodyUid, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path target = dir / "target.csv";
    WriteFile(target, "old\n");
    ASSERT_EQ(chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
    const ChildEnd end = RunChild(ExportArgs(in, target.string(), ""));
    EXPECT_EQ(end.status, 0) << end.err;
    const struct stat s = LstatOf(target);
    EXPECT_EQ(s.st_uid, c.owner);
    EXPECT_EQ(s.st_gid, c.group);
    // The mask 07777 takes in the set-user-ID, set-group-ID and sticky bits, so gaining one of
    // them would fail the test too.
    EXPECT_EQ(s.st_mode & 07777, c.mode);
    EXPECT_TRUE(SameBytes(ReadFile(target), want));
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());
  }
}

// An owner without privileges may give a file only to a group it belongs to. The command runs with
// nogroup as its primary group and staff as a supplementary one, so staff on the result shows that
// the group was set on purpose and not inherited from the process.
TEST(OutputTargets, AFileReplacedByItsUnprivilegedOwnerKeepsItsGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as nobody";
  const passwd* nobody = getpwnam("nobody");
  const group* staff = getgrnam("staff");
  if (nobody == nullptr || staff == nullptr) GTEST_SKIP() << "no user nobody or group staff";
  const uid_t nobodyUid = nobody->pw_uid;
  const gid_t staffGid = staff->gr_gid;
  const std::vector<std::string> asNobody{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                          "--groups=staff"};
  TempDir dir("nobody");
  const fs::path in = dir / "in.csv";
  WriteFile(in, kSmallCsv);
  // nobody needs write and search permission on the directory itself, because replacing a file
  // means creating one there and renaming it. Write access to the old target would not be enough.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(in, fs::perms(0644));
  // The shell gets the program as $0, the input as $1 and the directory as $2. It runs under the
  // same identity as the export, so it also notices a parent directory that nobody may not enter.
  const std::vector<std::string> probe{"/bin/sh", "-c",
                                       "test -x \"$0\" && test -r \"$1\" && test -w \"$2\"",
                                       GRIDSEND_PROGRAM, in.string(), dir.path().string()};
  if (!Permitted(Joined(asNobody, probe))) {
    GTEST_SKIP() << "nobody cannot run the command on files in " << dir.path();
  }
  ASSERT_EQ(RunChild(ExportArgs(in, (dir / "reference.csv").string(), "")).status, 0);
  const std::string want = ReadFile(dir / "reference.csv");
  const fs::path target = dir / "target.csv";
  WriteFile(target, "old\n");
  ASSERT_EQ(chown(target.c_str(), nobodyUid, staffGid), 0);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const ChildEnd end = RunChild(Joined(asNobody, ExportArgs(in, target.string(), "")));
  EXPECT_EQ(end.status, 0) << end.err;
  const struct stat s = LstatOf(target);
  EXPECT_EQ(s.st_uid, nobodyUid);
  EXPECT_EQ(s.st_gid, staffGid);
  EXPECT_EQ(s.st_mode & 07777, mode_t{0640});
  EXPECT_TRUE(SameBytes(ReadFile(target), want));
  EXPECT_TRUE(TempFilesIn(dir.path()).empty());
}

// Each case builds a chain from link.csv to a file holding old text, exports to the link, and then
// checks three things: the links still read as they did, the file at the end has the new bytes,
// and neither directory holds a temporary file.
TEST(OutputTargets, ALinkStaysAndTheFileItNamesIsReplaced) {
  const struct {
    const char* what;
    const char* real;  // under the test's directory
    const char* via;   // a link between, or null
    bool absolute;     // link.csv holds an absolute path
  } cases[] = {
      {"a link beside its file", "real.csv", nullptr, false},
      {"a link into another directory", "dir2/real.csv", nullptr, false},
      {"an absolute link into another directory", "dir2/real.csv", nullptr, true},
      {"a link to a link", "dir2/real.csv", "dir2/via.csv", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("link");
    fs::create_directory(dir / "dir2");
    const fs::path in = dir / "in.csv";
    WriteFile(in, kSmallCsv);
    ASSERT_EQ(RunChild(ExportArgs(in, (dir / "reference.csv").string(), "")).status, 0);
    const std::string want = ReadFile(dir / "reference.csv");
    fs::remove(dir / "reference.csv");
    WriteFile(dir / c.real, "old\n");
    const fs::path link = dir / "link.csv";
    // A relative link is resolved from the directory the link lies in, so "dir2/real.csv" works as
    // it stands for a link directly under the test's directory.
    fs::path linkTo = c.absolute ? dir / c.real : fs::path(c.real);
    if (c.via != nullptr) {
      // The middle link lies in dir2 itself, so it must hold plain "real.csv"; "dir2/real.csv"
      // would resolve to dir2/dir2/real.csv. The chain is then link.csv to dir2/via.csv to
      // dir2/real.csv.
      fs::create_symlink(fs::path(c.real).filename(), dir / c.via);
      linkTo = c.via;
    }
    fs::create_symlink(linkTo, link);
    const ChildEnd end = RunChild(ExportArgs(in, link.string(), ""));
    EXPECT_EQ(end.status, 0) << end.err;
    // symlink_status looks at the link itself. Plain status would follow it and report a regular
    // file whether or not the link had survived.
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), linkTo);
    if (c.via != nullptr) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / c.via)));
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.real)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / c.real), want));
    EXPECT_TRUE(TempFilesIn(dir.path()).empty());
    EXPECT_TRUE(TempFilesIn(dir / "dir2").empty());
  }
}

// The place matters because a rename works only within one file system and a link may point into
// another. The test watches both directories during a long export and expects the temporary file
// in the target's own.
TEST(OutputTargets, TheTemporaryFileOfALinkedTargetIsBesideTheFileNotTheLink) {
  TempDir dir("link-temp");
  fs::create_directory(dir / "dir2");
  WriteFile(dir / "dir2" / "real.csv", "old\n");
  const fs::path link = dir / "link.csv";
  fs::create_symlink("dir2/real.csv", link);
  Child child(ExportArgs(BigCsv(), link.string(), ""));
  // Sums over all looks, not numbers of files: one temporary file seen in fifty looks adds fifty.
  // Only zero or more than zero has a meaning.
  size_t besideLink = 0;
  size_t besideFile = 0;
  while (child.Running()) {
    besideLink += TempFilesIn(dir.path()).size();
    besideFile += TempFilesIn(dir / "dir2").size();
  }
  const ChildEnd end = child.Wait();
  ASSERT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(besideLink, 0u);
  EXPECT_GT(besideFile, 0u) << "the temporary file was never seen beside the file";
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  // The header shows that the old text was replaced, so the file seen beside the target was
  // followed by a finished export.
  EXPECT_TRUE(ReadFile(dir / "dir2" / "real.csv").starts_with("id,text,number,day\r\n"));
  EXPECT_TRUE(TempFilesIn(dir.path()).empty());
  EXPECT_TRUE(TempFilesIn(dir / "dir2").empty());
}

// Writing through the link would create missing.csv, and renaming over it would destroy the link.
// The listing at the end rules out both, as well as a leftover temporary file.
TEST(OutputTargets, ALinkToNothingIsRefusedAndNothingIsMade) {
  TempDir dir("dangling");
  const fs::path in = dir / "in.csv";
  WriteFile(in, kSmallCsv);
  const fs::path link = dir / "link.csv";
  fs::create_symlink("missing.csv", link);
  const ChildEnd end = RunChild(ExportArgs(in, link.string(), ""));
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.err.find("a symbolic link to a file that does not exist"), std::string::npos)
      << end.err;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"in.csv", "link.csv"}));
}

// SIGINT, SIGTERM and SIGHUP each end the command with 128 + the signal, one line on standard
// error naming it, and the temporary file removed.
struct StopSignal {
  int signal;
  const char* name;
};
constexpr StopSignal kStopSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// The signal is sent once the temporary file has appeared, so the command is caught with something
// to clean up. The old target must then be the only entry left, with its text unchanged.
TEST(OutputTargets, AStopSignalRemovesTheTemporaryFileAndLeavesTheTargetAlone) {
  const fs::path& big = BigCsv();
  // The delimited writer streams into its temporary file; the dBASE writer holds its records
  // in memory first, its temporary file open (and empty) from the start.
  for (const char* name : {"out.csv", "out.dbf"}) {
    for (const StopSignal& stop : kStopSignals) {
      SCOPED_TRACE(std::string(name) + " " + stop.name);
      TempDir dir("signal");
      const fs::path target = dir / name;
      const std::string old = "the old target\n";
      ChildEnd end;
      // A fast machine may finish the export between the look and the signal: then again.
      for (int attempt = 0; attempt < 4; ++attempt) {
        // Written afresh for each attempt, because an attempt that finished before the signal has
        // already replaced it with a real export.
        WriteFile(target, old);
        Child child(ExportArgs(big, target.string(), ""));
        if (WaitForTempFile(child, dir.path())) child.Signal(stop.signal);
        end = child.Wait();
        // Only a clean finish is tried again. A wrong status or a death by signal leaves the loop
        // at once and is reported below; if all four attempts finish cleanly, the status check
        // fails.
        if (!(end.exited && end.status == 0)) break;
      }
      // The command must catch the signal and exit by itself. SIGINT, signal 2, then gives 130,
      // SIGTERM, 15, gives 143 and SIGHUP, 1, gives 129.
      ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
      EXPECT_EQ(end.status, 128 + stop.signal) << end.err;
      EXPECT_TRUE(OneLineWith(end.err, stop.name)) << end.err;
      // rfind with position 0 can match only at the very start, so this is a test for the prefix.
      EXPECT_EQ(end.err.rfind("gridsend: " + target.string() + ": ", 0), 0u) << end.err;
      EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{name});
      EXPECT_EQ(ReadFile(target), old);
    }
  }
}

TEST(OutputTargets, AStopSignalRemovesTheFileBuiltForAFifo) {
  TempDir dir("signal-fifo");
  const fs::path in = dir / "in.csv";
  const fs::path fifo = dir / "pipe";
  const fs::path tmp = dir / "tmp";
  WriteFile(in, kSmallCsv);
  fs::create_directory(tmp);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const bool procFds = fs::exists("/proc/self/fd");
  // No reader ever comes: the command builds the whole file in TMPDIR, then waits to open the
  // FIFO. Signalled while it builds the file (the large input) and while it waits (the small
  // one: its file, complete, held open under a removed name).
  const struct {
    const char* when;
    fs::path input;
    bool waiting;
  } phases[] = {
      {"while the file is built", BigCsv(), false},
      {"while waiting for a reader", in, true},
  };
  for (const auto& phase : phases) {
    if (phase.waiting && !procFds) {
      ADD_FAILURE() << "no /proc here to see the command wait for a reader";
      continue;
    }
    for (const StopSignal& stop : kStopSignals) {
      SCOPED_TRACE(std::string(phase.when) + " " + stop.name);
      Child child(ExportArgs(phase.input, fifo.string(), "csv"), WithTmpdir(tmp));
      const bool ready = WaitWhileRunning(child, [&] {
        // While the file is being built, its name in TMPDIR is sign enough. In the waiting phase a
        // name proves nothing, as the file may still be growing; there the test waits for a
        // descriptor on a file whose name is already gone.
        const bool built = !phase.waiting && !TempFilesIn(tmp).empty();
        return built || (procFds && HoldsRemovedTempFile(child.pid()));
      });
      ASSERT_TRUE(ready) << "the command ended or never got there";
      child.Signal(stop.signal);
      const ChildEnd end = child.Wait();
      ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
      EXPECT_EQ(end.status, 128 + stop.signal) << end.err;
      EXPECT_TRUE(OneLineWith(end.err, stop.name)) << end.err;
      EXPECT_TRUE(fs::is_empty(tmp));
      EXPECT_TRUE(S_ISFIFO(LstatOf(fifo).st_mode));
    }
  }
  EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"in.csv", "pipe", "tmp"}));
}

// This is what happens in a pipeline such as one ending in head: the reader takes a little and
// leaves. The command must stop without a message, yet still remove the file it built in TMPDIR.
TEST(OutputTargets, AClosedPipeEndsTheCommandQuietly) {
  TempDir dir("sigpipe");
  const fs::path tmp = dir / "tmp";
  fs::create_directory(tmp);
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  ChildOptions options = WithTmpdir(tmp);
  options.output = pipeFds[1];
  Child child(ExportArgs(BigCsv(), "-", "csv"), options);
  // The child has its own copy of the write end. Were this one kept open, the read below would
  // never see end of file if the child died early, and the test would hang.
  close(pipeFds[1]);
  std::string head(16, '\0');
  size_t got = 0;
  // A read from a pipe may return fewer bytes than asked for, so it is repeated until all 16 are
  // in or the pipe ends.
  while (got < head.size()) {
    const ssize_t n = read(pipeFds[0], head.data() + got, head.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // This was the last read end, so the command's next write meets a broken pipe.
  close(pipeFds[0]);
  const ChildEnd end = child.Wait();
  EXPECT_EQ(head, "id,text,number,d");
  ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
  // SIGPIPE is 13, so the status is 141, the value a shell reports for a program killed by that
  // signal, although this one exits normally.
  EXPECT_EQ(end.status, 128 + SIGPIPE);
  EXPECT_EQ(end.err, "");
  EXPECT_TRUE(fs::is_empty(tmp));
}

// SIGKILL cannot be caught, so the killed command has no chance to clean up. The test first checks
// that the name left behind tells which host, process and namespace made it, then runs another
// export in the same directory and expects the leftover to be gone.
TEST(OutputTargets, AKilledExportLeavesItsTemporaryFileForTheNextExportToRemove) {
  const fs::path& big = BigCsv();
  const bool ownHost = geteuid() == 0 && Permitted({"unshare", "-u", "true"});
  const struct {
    const char* what;
    std::string host;
    bool ownNamespace;  // the command runs under this host name in a namespace of its own
  } hosts[] = {
      {"the system's host name", SystemHostName(), false},
      {"a host name with characters a file name should not hold", "build-01.ex+mple", true},
  };
  TempDir smallDir("small");
  const fs::path small = smallDir / "in.csv";
  WriteFile(small, kSmallCsv);
  for (const auto& h : hosts) {
    SCOPED_TRACE(h.what);
    if (h.ownNamespace && !ownHost) {
      std::printf("  (%s: needs root and unshare -u; left out)\n", h.what);
      continue;
    }
    // Without --fork, unshare and sh exec the command: the child's pid is the command's.
    std::vector<std::string> prefix;
    // Through /proc: the hostname program refuses the very characters the names must not hold.
    if (h.ownNamespace) {
      // The shell takes the host name as $0 and the command with its arguments as "$@". The name
      // changes only inside the new namespace and leaves the machine's own untouched.
      prefix = {"unshare", "-u", "sh", "-c",
                "printf %s \"$0\" >/proc/sys/kernel/hostname && exec \"$@\"", h.host};
    }
    TempDir dir("leftover");
    ChildEnd end;
    pid_t killed = -1;
    for (int attempt = 0; attempt < 4; ++attempt) {
      // An attempt that finished before the kill leaves its output here, which would spoil the
      // listing checked at the end.
      fs::remove(dir / "out.csv");
      Child child(Joined(prefix, ExportArgs(big, (dir / "out.csv").string(), "")));
      if (WaitForTempFile(child, dir.path())) child.Signal(SIGKILL);
      end = child.Wait();
      killed = child.pid();
      if (!end.exited) break;
    }
    ASSERT_EQ(end.signal, SIGKILL) << end.err;
    const std::vector<std::string> left = TempFilesIn(dir.path());
    ASSERT_EQ(left.size(), 1u);
    const std::string start = ".tblw-" + HostForFiles(h.host) + "-" + std::to_string(killed) +
                              "-" + ProcessNamespace() + "-";
    EXPECT_TRUE(left[0].starts_with(start)) << left[0] << " does not start with " << start;
    // After the prefix come 16 hexadecimal digits and four more characters, 20 in all, as in
    // "0123456789abcdef.tmp".
    EXPECT_TRUE(left[0].size() == start.size() + 20 &&
                IsHex16(left[0].substr(start.size(), 16)))
        << left[0];
    // The same prefix is used again so that this export runs under the same host name. Under
    // another one the leftover would look like a different machine's file and would have to stay.
    const ChildEnd next =
        RunChild(Joined(prefix, ExportArgs(small, (dir / "next.csv").string(), "")));
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"next.csv"}));
  }
}

// A planted directory holds one file the sweep should take and several that resemble it. Deleting
// a wrong one could destroy a running export's work, or that of another machine sharing the
// directory, so most cases here are files that must stay.
TEST(OutputTargets, TheSweepRemovesOnlyRegularFilesOfEndedProcessesOfThisHost) {
  const std::string host = HostForFiles(SystemHostName());
  const std::string dead = std::to_string(DeadPid());
  // This process supplies a pid that is certainly in use. It has to outlast both rounds below,
  // since once it ended its file could rightly be swept.
  Child live({"sleep", "30"});
  ASSERT_TRUE(live.started());
  const std::string alive = std::to_string(live.pid());
  const std::string space = "-" + ProcessNamespace();
  enum Kind { kFile, kDirectory, kLink };
  const struct {
    const char* what;
    std::string name;
    Kind kind;
    bool removed;
  } planted[] = {
      {"of a process that has ended",
       ".tblw-" + host + "-" + dead + space + "-0123456789abcdef.tmp", kFile, true},
      {"of a process that runs", ".tblw-" + host + "-" + alive + space + "-0123456789abcdef.tmp",
       kFile, false},
      {"of another host", ".tblw-otherhost-" + dead + space + "-0123456789abcdef.tmp", kFile,
       false},
      {"of a host whose name starts as this one's",
       ".tblw-" + host + "x-" + dead + space + "-0123456789abcdef.tmp", kFile, false},
      {"of an earlier release, which names no namespace",
       ".tblw-" + host + "-" + dead + "-0123456789abcdef.tmp", kFile, false},
      {"of the older naming", ".tblw-0123456789abcdef.tmp", kFile, false},
      {"a directory", ".tblw-" + host + "-" + dead + space + "-1111111111111111.tmp", kDirectory,
       false},
      {"a symbolic link", ".tblw-" + host + "-" + dead + space + "-2222222222222222.tmp", kLink,
       false},
  };
  TempDir inputs("sweep-input");
  const fs::path in = inputs / "in.csv";
  WriteFile(in, kSmallCsv);
  // A file target's directory is swept; so is TMPDIR, where a stream target's file is made.
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "standard output, TMPDIR swept" : "a file, its directory swept");
    TempDir dir("sweep");
    WriteFile(dir / "linked.txt", "linked\n");
    for (const auto& p : planted) {
      const fs::path path = dir / p.name;
      if (p.kind == kFile) WriteFile(path, "left\n");
      if (p.kind == kDirectory) fs::create_directory(path);
      if (p.kind == kLink) fs::create_symlink("linked.txt", path);
    }
    const ChildEnd end = stream ? RunChild(ExportArgs(in, "-", "csv"), WithTmpdir(dir.path()))
                                : RunChild(ExportArgs(in, (dir / "out.csv").string(), ""));
    EXPECT_EQ(end.status, 0) << end.err;
    for (const auto& p : planted) {
      SCOPED_TRACE(p.what);
      // The entry itself is looked at without following links, so a planted link counts as present
      // even if the file it points to were gone.
      EXPECT_EQ(fs::exists(fs::symlink_status(dir / p.name)), !p.removed) << p.name;
    }
    // The file behind the planted link must survive too; a sweep that followed links could have
    // emptied or removed it.
    EXPECT_EQ(ReadFile(dir / "linked.txt"), "linked\n");
  }
  // Ends the sleeper now that both rounds are checked, instead of letting its 30 seconds run out.
  live.Signal(SIGKILL);
}

// Three of the cases reach one file by different names, and the fourth by an open descriptor with
// no name at all. Comparing path strings would catch only the first; the hard link and the
// descriptor need the file's identity.
TEST(OutputTargets, TheInputIsNeverTheOutput) {
  TempDir dir("same");
  const fs::path input = dir / "a.csv";
  WriteFile(input, kSmallCsv);
  fs::create_symlink("a.csv", dir / "link.csv");
  fs::create_hard_link(input, dir / "hard.csv");
  const struct {
    const char* what;
    std::string output;
    bool appendingStdout;  // standard output is input opened for appending
  } cases[] = {
      {"the same name", input.string(), false},
      {"a symbolic link to it", (dir / "link.csv").string(), false},
      {"a hard link to it", (dir / "hard.csv").string(), false},
      {"standard output appending to it", "-", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOptions options;
    int appending = -1;
    if (c.appendingStdout) {
      // This is what a shell does for ">> a.csv". The export would append to the file it is
      // reading.
      appending = open(input.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      ASSERT_GE(appending, 0);
      options.output = appending;
    }
    const ChildEnd end = RunChild(ExportArgs(input, c.output, "csv"), options);
    if (appending >= 0) close(appending);
    EXPECT_EQ(end.status, 2);
    EXPECT_NE(end.err.find("the output file is the input file: " + c.output), std::string::npos)
        << end.err;
    // Unchanged contents show that the refusal came before the command opened its output for
    // writing or truncated it.
    EXPECT_EQ(ReadFile(input), kSmallCsv);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.csv")));
    EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"a.csv", "hard.csv", "link.csv"}));
  }
}

// The limit of 16384 columns holds for each type, delimited text included, and must be reported
// without leaving a partial file behind.
TEST(OutputTargets, TooManyColumnsForEveryTypeLeavesNothing) {
  TempDir dir("wide");
  const fs::path in = dir / "in.csv";
  std::string header;
  std::string row;
  // Builds one header line, c0 to c39999, and one row with the values 0 to 39999, so the input is
  // well formed and its width is the one thing wrong with it.
  for (int i = 0; i < 40000; ++i) {
    header += (i == 0 ? "" : ",") + ("c" + std::to_string(i));
    row += (i == 0 ? "" : ",") + std::to_string(i);
  }
  WriteFile(in, header + "\n" + row + "\n");
  for (const FileType& t : kTypes) {
    SCOPED_TRACE(t.type);
    const ChildEnd end =
        RunChild(ExportArgs(in, (dir / (std::string("out") + t.extension)).string(), t.type));
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find("too many columns: 40000, at most 16384"), std::string::npos)
        << end.err;
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"in.csv"});
  }
}

// When a write passes the file size limit, the system sends SIGXFSZ, which by default kills the
// process. The command must instead see the write fail, report it with status 1, and remove its
// temporary file as after other errors.
TEST(OutputTargets, TheFileSizeLimitIsAnErrorNotADeath) {
  const fs::path& big = BigCsv();
  const struct {
    const char* what;
    const char* output;
    const char* type;
  } cases[] = {
      {"a file written as the export goes", "out.csv", ""},
      {"a file built in memory first", "out.dbf", ""},
      {"standard output, built in TMPDIR", "-", "csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("fsize");
    const fs::path tmp = dir / "tmp";
    fs::create_directory(tmp);
    const bool stream = std::string(c.output) == "-";
    // Standard output has no target file, so that case plants a bystander under another name; the
    // checks on old contents and on the listing then serve all three cases alike.
    const fs::path target = dir / (stream ? "untouched.csv" : c.output);
    const std::string old = "the old target\n";
    WriteFile(target, old);
    // 100 blocks of 1024 bytes: far below the export's size.
    const std::vector<std::string> limited{"/bin/sh", "-c", "ulimit -f 100 && exec \"$@\"", "sh"};
    // The lone "sh" at the end of the prefix fills $0, so "$@" is exactly the export command. exec
    // keeps the limit and leaves no shell in between to alter the exit status.
    const ChildEnd end = RunChild(
        Joined(limited, ExportArgs(big, stream ? "-" : target.string(), c.type)), WithTmpdir(tmp));
    ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find("the file is larger than this system allows"), std::string::npos)
        << end.err;
    // Nothing may have reached standard output, not even the part that fitted, because the file is
    // built whole in TMPDIR before it is copied out.
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(ReadFile(target), old);
    std::vector<std::string> left{target.filename().string(), "tmp"};
    // Sorted to match the order of the listing: "out.csv" comes before "tmp", but "untouched.csv"
    // comes after it.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(EntriesOf(dir.path()), left);
    EXPECT_TRUE(fs::is_empty(tmp));
  }
}

}  // namespace
