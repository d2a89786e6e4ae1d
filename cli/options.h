// The gridsend command line: what was asked for, parsed without side effects.
#ifndef GRIDSEND_CLI_OPTIONS_H
#define GRIDSEND_CLI_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace gs::cli {

enum class MixedDates { Ask, Yes, No };

enum class InputType { ByName, Csv, Tsv, Xlsx, Ods, Xls };

struct ExportOptions {
  std::string input;   // "-": standard input
  std::string output;  // "-": standard output
  std::optional<std::string> type;   // checked, then handed to the plug-in as it stands
  std::optional<std::string> range;  // A1:C100
  bool header = true;
  MixedDates mixedDates = MixedDates::Ask;
  bool progress = true;
  bool quiet = false;      // -q: no progress and no notes; errors still said
  bool verbose = false;    // -v: what the load found and the engine chose
  bool noClobber = false;  // an existing OUTPUT is refused
  // How INPUT is read.
  InputType inputType = InputType::ByName;
  std::optional<std::string> encoding;
  std::optional<char> delimiter;
  bool decimalComma = false;
  bool noTyping = false;
  std::optional<std::string> textColumns;
  std::optional<std::string> emptyTexts;  // --na
  bool zonesToUtc = false;
  std::optional<std::string> dateFormat;
  // A workbook's worksheet, by name or number (from 1).
  std::optional<std::string> sheet;
  // What may change on the way out.
  bool strict = false;
};

enum class Command { Export, Version, ProgramVersion, Help };

struct Invocation {
  Command command = Command::Help;
  ExportOptions exportOptions;
};

// Parses argv[1..]. On a usage error returns nullopt and sets error (one line).
std::optional<Invocation> ParseArguments(const std::vector<std::string>& args,
                                         std::string& error);

// The help text, for --help.
const char* UsageText();
// The line said after a usage error, in place of the whole help.
inline constexpr const char* kTryHelp = "try 'gridsend --help'";

}  // namespace gs::cli

#endif
