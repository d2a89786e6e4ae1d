// Runs a program as a child process that a test can watch while it runs: signal it mid-run,
// give it a pipe, a terminal or an open file as its output, and see how it ended (an exit
// status or the signal that killed it). The child starts with the default action for every
// stop signal and none blocked, whatever the test runner inherited (a shell's background job
// ignores SIGINT).
#ifndef GRIDSEND_TESTS_HARDENING_PROCESS_RUNNER_H
#define GRIDSEND_TESTS_HARDENING_PROCESS_RUNNER_H

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildOptions {
  std::vector<std::string> environment;  // NAME=value, in place of an inherited NAME
  int input = -1;                        // the child's descriptor 0; -1: /dev/null
  int output = -1;                       // descriptor 1; -1: collected into ChildEnd::out
  int error = -1;                        // descriptor 2; -1: collected into ChildEnd::err
};

struct ChildEnd {
  bool exited = false;  // ended by exit (status), else by a signal
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

class Child {
 public:
  // argv[0] is looked up in PATH when it holds no '/'.
  explicit Child(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~Child();  // a child still running is killed and reaped: no test leaves one behind
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool Running();  // false once it has ended (it is reaped then)
  void Signal(int signal);
  ChildEnd Wait();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int waitStatus_ = 0;
  std::string outPath_;
  std::string errPath_;
};

// Starts the program and waits for its end.
ChildEnd RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

#endif
