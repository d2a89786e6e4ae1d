#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "cli/interrupts.h"
#include "platform/temp_files.h"

namespace gs::cli {
namespace {

struct Stop {
  int signal;
  const char* what;  // null: ends quietly
  char line[4352];   // made before any signal: no formatting in a signal handler
};

Stop stops[] = {
    {SIGINT, "interrupted (SIGINT)", {}},
    {SIGTERM, "terminated (SIGTERM)", {}},
    {SIGHUP, "hung up (SIGHUP)", {}},
    {SIGPIPE, nullptr, {}},
};

void OnStop(int signal) {
  GsRemoveKeptTempFiles();
  for (const Stop& s : stops) {
    if (s.signal == signal && s.line[0] != '\0') {
      ssize_t ignored = write(STDERR_FILENO, s.line, strlen(s.line));
      (void)ignored;
    }
  }
  _exit(128 + signal);
}

}  // namespace

void InstallInterruptHandlers(const std::string& output) {
  for (Stop& s : stops) {
    if (s.what == nullptr) continue;
    const int n = snprintf(s.line, sizeof s.line,
                           "gridsend: %s: %s; the temporary files are removed\n", output.c_str(),
                           s.what);
    // A path too long for the line still ends it.
    if (n < 0 || static_cast<size_t>(n) >= sizeof s.line) s.line[sizeof s.line - 2] = '\n';
  }
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnStop;
  sigfillset(&action.sa_mask);  // one stop at a time
  for (const Stop& s : stops) {
    struct sigaction old;
    // A signal the caller had ignored (nohup, a shell's background job) stays ignored.
    if (sigaction(s.signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN &&
        s.signal != SIGPIPE) {
      continue;
    }
    sigaction(s.signal, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace gs::cli
