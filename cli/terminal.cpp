/*
 * Tests descriptors 0 and 2 for a terminal and reads answers by line.
 */
#include "cli/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace gs::cli {

bool StdinIsTerminal() { return isatty(0) != 0; }
bool StderrIsTerminal() { return isatty(2) != 0; }

bool ReadAnswerLine(std::string& line) {
  if (!std::getline(std::cin, line)) return false;
  // Drops the carriage return of a CRLF ending.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace gs::cli
