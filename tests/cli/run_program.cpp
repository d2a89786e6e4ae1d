#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

std::vector<char*> ArgvOf(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The extra settings come first: the first of two equal names is the one that counts.
std::vector<char*> EnvironmentWith(const std::vector<std::string>& extraEnvironment) {
  std::vector<char*> env;
  for (const std::string& e : extraEnvironment) env.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);
  return env;
}

// Runs the program with standard input from /dev/null and standard output and error into
// files, each of the two on the terminal instead where slave names one; with a terminal, what
// the program writes there is read into *terminal while it runs, so that a full terminal never
// holds it up (the end of the last opener of the terminal reads as an error, EIO).
void Spawn(const std::string& program, const std::vector<std::string>& args,
           const std::vector<std::string>& extraEnvironment, ProgramResult& result,
           int master = -1, const std::string& slave = "", bool stdoutOnTerminal = false,
           bool stderrOnTerminal = false, std::string* terminal = nullptr) {
  char outPath[] = "/tmp/gridsend_cli_out_XXXXXX";
  char errPath[] = "/tmp/gridsend_cli_err_XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  if (outFd < 0 || errFd < 0) return;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const int slaveFlags = O_RDWR | O_NOCTTY;
  if (stdoutOnTerminal) {
    posix_spawn_file_actions_addopen(&actions, 1, slave.c_str(), slaveFlags, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  }
  if (stderrOnTerminal) {
    posix_spawn_file_actions_addopen(&actions, 2, slave.c_str(), slaveFlags, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  }
  std::vector<char*> argv = ArgvOf(program, args);
  std::vector<char*> env = EnvironmentWith(extraEnvironment);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    bool ended = master < 0 && waitpid(pid, &status, 0) == pid;
    for (bool reading = master >= 0; reading;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
          terminal->append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (ended) break;
      } else if (ended) {
        break;
      }
      if (!ended) ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (ended && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  unlink(outPath);
  unlink(errPath);
}

}  // namespace

TerminalResult RunProgramOnTerminal(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::vector<std::string>& extraEnvironment,
                                    bool stdoutOnTerminal, bool stderrOnTerminal) {
  TerminalResult result;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
    if (master >= 0) close(master);
    result.status = -2;
    return result;
  }
  Spawn(program, args, extraEnvironment, result, master, ptsname(master), stdoutOnTerminal,
        stderrOnTerminal, &result.terminal);
  close(master);
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnvironment) {
  ProgramResult result;
  Spawn(program, args, extraEnvironment, result);
  return result;
}
