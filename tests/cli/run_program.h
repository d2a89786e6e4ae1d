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

// As RunProgram, with standard output, standard error or both on one pseudo-terminal; what
// the program wrote there is in .terminal (line ends as the terminal gives them). status is -2
// where the system has no pseudo-terminal to give.
struct TerminalResult : ProgramResult {
  std::string terminal;
};
TerminalResult RunProgramOnTerminal(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::vector<std::string>& extraEnvironment,
                                    bool stdoutOnTerminal, bool stderrOnTerminal);

#endif
