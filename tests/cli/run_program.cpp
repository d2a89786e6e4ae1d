/*
 * Starts a program with posix_spawn, waits for it and returns its exit status with both outputs.
 * The outputs go to temporary files rather than pipes, so a child that writes much to both can't
 * block while nobody reads. The files are read after waitpid, when the child has ended, and then
 * removed.
 */
#include "run_program.h"

#include <fcntl.h>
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

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnvironment) {
  ProgramResult result;
  char outPath[] = "/tmp/gridsend_cli_out_XXXXXX";
  char errPath[] = "/tmp/gridsend_cli_err_XXXXXX";
  int outFd = mkstemp(outPath);
  int errFd = mkstemp(errPath);
  // status is still -1 here, so a missing temporary file looks to the caller like a program that
  // did not exit normally.
  if (outFd < 0 || errFd < 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The extra settings come first: the first of two equal names is the one that counts.
  std::vector<char*> env;
  for (const std::string& e : extraEnvironment) env.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    // A child ended by a signal fails WIFEXITED and leaves status at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}
