/*
 * Parses the arguments, reports a usage error on standard error with exit status 2, and otherwise
 * runs the one command asked for and returns its status.
 */
#include "cli/run.h"

#include <cstdio>

namespace gs::cli {

int Run(const std::vector<std::string>& args) {
  std::string error;
  auto invocation = ParseArguments(args, error);
  if (!invocation) {
    std::fprintf(stderr, "gridsend: %s\n%s\n", error.c_str(), kTryHelp);
    return ExitUsage;
  }
  switch (invocation->command) {
    case Command::Help:
      // fputs, since the text holds percent signs that printf would take as conversions.
      std::fputs(UsageText(), stdout);
      return ExitWritten;
    case Command::Version:
      return RunVersion();
    case Command::ProgramVersion:
      return RunProgramVersion();
    case Command::Export:
      return RunExport(invocation->exportOptions);
  }
  return ExitUsage;
}

}  // namespace gs::cli
