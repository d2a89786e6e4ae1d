#include "cli/options.h"

namespace gs::cli {

const char* UsageText() {
  return "usage: gridsend export INPUT OUTPUT [--type TYPE] [--range RANGE] [--no-header]\n"
         "                       [--mixed-dates ask|yes|no] [--no-progress]\n"
         "       gridsend version\n"
         "       gridsend --help\n"
         "\n"
         "Writes the worksheet INPUT (.csv, or tab-separated .tsv .tab .txt; UTF-8) to OUTPUT,\n"
         "a file (replaced only once the new one is complete), a device, a FIFO, or - for\n"
         "standard output (then --type is needed).\n"
         "  --type TYPE        csv tab txt xls db db2 db3 wks wq1 wrk; by default from OUTPUT's\n"
         "                     extension (.csv .tab .txt .xls .db .dbf=db3 .wks .wq1 .wrk)\n"
         "  --range RANGE      cells such as A1:C100, rows counted from the first data row;\n"
         "                     by default every cell\n"
         "  --no-header        INPUT's first row is data; the titles are A, B, C ...\n"
         "  --mixed-dates ANS  the answer to the question about date columns with and\n"
         "                     without times (Paradox, dBase); ask: on the terminal, else no\n"
         "  --no-progress      no progress on standard error\n"
         "\n"
         "Exit status: 0 the file was written, 1 the export failed, 2 usage or input error,\n"
         "128 + N ended by signal N (SIGINT, SIGTERM, SIGHUP, SIGPIPE; temporary files removed).\n";
}

namespace {

// "--name=value" or "--name value"; true when args[i] is the option, value taken.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::optional<std::string>& value, std::string& error) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return true;
    }
    value = args[++i];
    return true;
  }
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

std::optional<Invocation> ParseArguments(const std::vector<std::string>& args,
                                         std::string& error) {
  Invocation inv;
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    inv.command = Command::Help;
    return inv;
  }
  if (command == "version" || command == "--version") {
    if (args.size() > 1) {
      error = "version takes no arguments";
      return std::nullopt;
    }
    inv.command = Command::Version;
    return inv;
  }
  if (command != "export") {
    error = "unknown command '" + command + "'";
    return std::nullopt;
  }
  inv.command = Command::Export;
  ExportOptions& o = inv.exportOptions;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      positional.push_back(a);
      continue;
    }
    std::optional<std::string> value;
    if (a == "--") {
      optionsEnded = true;
    } else if (a == "--help" || a == "-h") {
      inv.command = Command::Help;
      return inv;
    } else if (a == "--no-header") {
      o.header = false;
    } else if (a == "--no-progress") {
      o.progress = false;
    } else if (TakeValue(args, i, "--type", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.type = value;
    } else if (TakeValue(args, i, "--range", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.range = value;
    } else if (TakeValue(args, i, "--mixed-dates", value, error)) {
      if (!error.empty()) return std::nullopt;
      if (*value == "ask") {
        o.mixedDates = MixedDates::Ask;
      } else if (*value == "yes") {
        o.mixedDates = MixedDates::Yes;
      } else if (*value == "no") {
        o.mixedDates = MixedDates::No;
      } else {
        error = "--mixed-dates takes ask, yes or no, not '" + *value + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if (positional.size() != 2) {
    error = "export needs INPUT and OUTPUT";
    return std::nullopt;
  }
  o.input = positional[0];
  o.output = positional[1];
  if (o.input.empty() || o.output.empty()) {
    error = "INPUT and OUTPUT must not be empty";
    return std::nullopt;
  }
  return inv;
}

}  // namespace gs::cli
