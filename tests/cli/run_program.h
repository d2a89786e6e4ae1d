// Runs a program with arguments, standard input from /dev/null (or given text), and collects
// its exit status and both outputs.
#ifndef GRIDSEND_TESTS_CLI_RUN_PROGRAM_H
#define GRIDSEND_TESTS_CLI_RUN_PROGRAM_H

#include <string>
#include <vector>

struct ProgramResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnvironment = {});

#endif
