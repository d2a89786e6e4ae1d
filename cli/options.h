// The gridsend command line: what was asked for, parsed without side effects.
#ifndef GRIDSEND_CLI_OPTIONS_H
#define GRIDSEND_CLI_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace gs::cli {

enum class MixedDates { Ask, Yes, No };

struct ExportOptions {
  std::string input;
  std::string output;
  std::optional<std::string> type;   // handed to the plug-in as it stands
  std::optional<std::string> range;  // A1:C100
  bool header = true;
  MixedDates mixedDates = MixedDates::Ask;
  bool progress = true;
};

enum class Command { Export, Version, Help };

struct Invocation {
  Command command = Command::Help;
  ExportOptions exportOptions;
};

// Parses argv[1..]. On a usage error returns nullopt and sets error.
std::optional<Invocation> ParseArguments(const std::vector<std::string>& args,
                                         std::string& error);

// The help text, for --help and after a usage error.
const char* UsageText();

}  // namespace gs::cli

#endif
