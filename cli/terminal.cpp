/*
 * Asks isatty about the standard descriptors and reads answers from standard input.
 */
#include "cli/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace gs::cli {

bool StdinIsTerminal() { return isatty(0) != 0; }
bool StderrIsTerminal() { return isatty(2) != 0; }
bool StdoutIsTerminal() { return isatty(1) != 0; }

bool StderrTakesControls() {
  const char* term = std::getenv("TERM");
  // The null test precedes term[0] because getenv gives null for an unset TERM.
  return StderrIsTerminal() && term != nullptr && term[0] != '\0' &&
         std::strcmp(term, "dumb") != 0;
}

bool ReadAnswerLine(std::string& line) {
  if (!std::getline(std::cin, line)) return false;
  // getline drops only '\n', so a CRLF line still ends in '\r'.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace gs::cli
