// How the command ends on a signal: SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every
// temporary and scratch file of the export and end the process with status 128 + the signal
// (one line on standard error, none for SIGPIPE: a reader that went away asked for nothing
// more); SIGXFSZ is ignored, so that a write past the file size limit fails with its own
// message instead of killing the process without a word. The line names output, as every
// message of the command names its file.
#ifndef GRIDSEND_CLI_INTERRUPTS_H
#define GRIDSEND_CLI_INTERRUPTS_H

#include <string>

namespace gs::cli {

void InstallInterruptHandlers(const std::string& output);

}  // namespace gs::cli

#endif
