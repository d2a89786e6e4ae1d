// How the command ends on a signal: SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every
// temporary and scratch file of the export and end the process with status 128 + the signal
// (one line on standard error, none for SIGPIPE: a reader that went away asked for nothing
// more); SIGXFSZ is ignored, so that a write past the file size limit fails with its own
// message instead of killing the process without a word.
#ifndef GRIDSEND_CLI_INTERRUPTS_H
#define GRIDSEND_CLI_INTERRUPTS_H

namespace gs::cli {

void InstallInterruptHandlers();

}  // namespace gs::cli

#endif
