/*
 * Starts a child process with chosen descriptors, environment and signal state, then lets the
 * caller poll it, signal it or wait for its end. An output without a caller's descriptor goes to a
 * temporary file, which Wait reads back and the destructor removes. Running and Wait can both
 * collect the exit status, so they share reaped_ and waitStatus_: whichever sees the end first
 * stores it for the other.
 */
#include "tests/hardening/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file that collects one of the child's outputs. Close-on-exec, so that no other child
// the test starts holds it open.
int CollectorFile(std::string& path) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gridsend-child-XXXXXX").string();
  // mkostemp writes the final name into pattern. On failure path stays empty, which later means
  // there is nothing to read or unlink.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) path = pattern;
  return fd;
}

std::string NameOf(const std::string& setting) { return setting.substr(0, setting.find('=')); }

}  // namespace

Child::Child(const std::vector<std::string>& argv, const ChildOptions& options) {
  int outFd = options.output;
  int errFd = options.error;
  if (outFd < 0) outFd = CollectorFile(outPath_);
  if (errFd < 0) errFd = CollectorFile(errPath_);
  if (outFd < 0 || errFd < 0 || argv.empty()) return;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.input, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals and the signal mask survive exec, so both are reset; otherwise the child could
  // inherit deafness to a signal sent by Signal.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ}) sigaddset(&defaults, s);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : options.environment) env.push_back(const_cast<char*>(e.c_str()));
  // An inherited setting is dropped when the caller sets the same name: given "LANG=C", an
  // inherited "LANG=de" is left out.
  for (char** e = environ; *e != nullptr; ++e) {
    bool replaced = false;
    for (const std::string& mine : options.environment) {
      replaced = replaced || NameOf(mine) == NameOf(*e);
    }
    if (!replaced) env.push_back(*e);
  }
  env.push_back(nullptr);

  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data()) == 0) {
    pid_ = pid;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own duplicates by now. Only descriptors opened here are closed; the caller's
  // stay open.
  if (outFd != options.output) close(outFd);
  if (errFd != options.error) close(errFd);
}

Child::~Child() {
  if (started() && Running()) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (!outPath_.empty()) unlink(outPath_.c_str());
  if (!errPath_.empty()) unlink(errPath_.c_str());
}

bool Child::Running() {
  if (!started() || reaped_) return false;
  int status = 0;
  const pid_t got = waitpid(pid_, &status, WNOHANG);
  if (got == pid_) {
    reaped_ = true;
    waitStatus_ = status;
  }
  return !reaped_;
}

void Child::Signal(int signal) {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (started() && !reaped_) kill(pid_, signal);
}

ChildEnd Child::Wait() {
  ChildEnd end;
  if (!started()) return end;
  while (!reaped_) {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, 0);
    if (got == pid_) {
      reaped_ = true;
      // Only an interrupted wait is retried; another error returns the end without status or
      // output.
      waitStatus_ = status;
    } else if (got < 0 && errno != EINTR) {
      return end;
    }
  }
  // An exit with code 3 gives status 3, while a kill by SIGKILL sets signal to 9 instead.
  if (WIFEXITED(waitStatus_)) {
    end.exited = true;
    end.status = WEXITSTATUS(waitStatus_);
  } else if (WIFSIGNALED(waitStatus_)) {
    end.signal = WTERMSIG(waitStatus_);
  }
  if (!outPath_.empty()) end.out = Slurp(outPath_);
  if (!errPath_.empty()) end.err = Slurp(errPath_);
  return end;
}

ChildEnd RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  Child child(argv, options);
  return child.Wait();
}
