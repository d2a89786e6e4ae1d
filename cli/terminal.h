#ifndef GRIDSEND_CLI_TERMINAL_H
#define GRIDSEND_CLI_TERMINAL_H

#include <string>

namespace gs::cli {

bool StdinIsTerminal();
bool StderrIsTerminal();
bool StdoutIsTerminal();
// True when standard error is a terminal that takes control sequences: TERM set and not
// "dumb" (an editor's shell buffer, a serial console).
bool StderrTakesControls();
// One line from standard input without its line end; false at the end of input.
bool ReadAnswerLine(std::string& line);

}  // namespace gs::cli

#endif
