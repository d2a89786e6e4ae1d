#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "cli/interrupts.h"
#include "platform/temp_files.h"

namespace gs::cli {
namespace {

struct Stop {
  int signal;
  const char* line;  // null: ends quietly
};

// Written whole by the handler: no formatting in a signal handler.
constexpr Stop kStops[] = {
    {SIGINT, "gridsend: interrupted (SIGINT); the temporary files are removed\n"},
    {SIGTERM, "gridsend: terminated (SIGTERM); the temporary files are removed\n"},
    {SIGHUP, "gridsend: hung up (SIGHUP); the temporary files are removed\n"},
    {SIGPIPE, nullptr},
};

void OnStop(int signal) {
  GsRemoveKeptTempFiles();
  for (const Stop& s : kStops) {
    if (s.signal == signal && s.line != nullptr) {
      ssize_t ignored = write(STDERR_FILENO, s.line, strlen(s.line));
      (void)ignored;
    }
  }
  _exit(128 + signal);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnStop;
  sigfillset(&action.sa_mask);  // one stop at a time
  for (const Stop& s : kStops) {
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
