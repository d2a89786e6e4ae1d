#include "cli/options.h"

namespace gs::cli {

const char* UsageText() {
  return "usage: gridsend export INPUT OUTPUT [options]\n"
         "       gridsend version\n"
         "       gridsend --help\n"
         "\n"
#if WKGRID_READS_WORKBOOKS
         "Writes the worksheet INPUT (.csv, or tab-separated .tsv .tab .txt; - for standard\n"
         "input; or a worksheet of an .xlsx .ods .xls workbook) to OUTPUT: a file (replaced\n"
         "only once the new one is complete), a device, a FIFO, or - for standard output\n"
         "(then --type is needed).\n"
#else
         "Writes the worksheet INPUT (.csv, or tab-separated .tsv .tab .txt; - for standard\n"
         "input) to OUTPUT: a file (replaced only once the new one is complete), a device, a\n"
         "FIFO, or - for standard output (then --type is needed). This build reads CSV and\n"
         "TSV input only, no workbooks: a Windows host brings its own worksheets.\n"
#endif
         "\n"
         "Output:\n"
         "  --type TYPE          csv tab txt xls db db2 db3 (or dbf) wks wq1 wrk; by default\n"
         "                       from OUTPUT's extension (.csv .tab .txt .xls .db .dbf=db3\n"
         "                       .wks .wq1 .wrk)\n"
         "  --range RANGE        cells such as A1:C100, rows counted from the first data row;\n"
         "                       by default every cell\n"
         "  --mixed-dates ANS    the answer to the question about date columns with and\n"
         "                       without times (Paradox, dBase); ask: on the terminal, else no\n"
         "  --strict             every change a note would name fails the export (exit 1,\n"
         "                       the target as it was): a text cut (32,767 bytes, or the\n"
         "                       format's limit), a character the format cannot hold, a\n"
         "                       number rounded (dBase), a field name spelled in ASCII,\n"
         "                       shortened or renamed (dBase), a title character replaced,\n"
         "                       a date written as a day number, rows with fewer or more\n"
         "                       fields than the titles, input that ends inside a row, a\n"
         "                       field that goes on after its closing quote\n"
         "  --no-progress        no progress on standard error\n"
         "\n"
         "Reading INPUT:\n"
         "  --no-header          the first row is data; the titles are A, B, C ...\n"
#if WKGRID_READS_WORKBOOKS
         "  --input-type KIND    csv tsv xlsx ods xls, where the name does not tell\n"
         "                       (standard input: csv; a workbook is read from a file)\n"
         "  --sheet NAME|N       the workbook's worksheet by name or number (default: the\n"
         "                       first)\n"
#else
         "  --input-type KIND    csv or tsv, where the name does not tell (standard input: csv)\n"
#endif
         "  --encoding NAME      the input's encoding (cp1252, latin1, cp850, utf-16 ...);\n"
         "                       by default UTF-8, or what a byte order mark says\n"
         "  --delimiter CHAR     comma, semicolon, tab, pipe or any one character; by default\n"
         "                       tab for .tsv .tab .txt, found from the first lines for .csv\n"
         "  --decimal-comma      1.234,5 and 1234,5 are numbers (found by itself in a\n"
         "                       semicolon file whose numbers all use a comma)\n"
         "  --text COLUMNS       these columns (titles or letters, comma-separated) stay text\n"
         "  --no-typing          every cell stays text\n"
         "  --na TEXT[,TEXT...]  unquoted fields that mean an empty cell (none by default);\n"
         "                       a quoted field (\"NA\") is always text\n"
         "  --date-format PAT    another date style, such as %m/%d/%Y or %d.%m.%Y %H:%M\n"
         "  --utc                date-times with a zone (Z, +01:00) become UTC date-times;\n"
         "                       without it they stay text\n"
         "\n"
         "A field stays text where a number would not give its digits back: leading zeros,\n"
         "more than 15 significant digits, a plus sign, unasked digit grouping.\n"
#if WKGRID_READS_WORKBOOKS
         "A workbook's cells keep their own types (booleans as 1 and 0 shown TRUE and FALSE,\n"
         "formulas as their saved values); of the reading options only --no-header, --text,\n"
         "--no-typing and --na apply to them.\n"
#endif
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

// The delimiter an option names: a word, an escape for tab, or the one byte itself.
std::optional<char> DelimiterNamed(const std::string& v) {
  static const struct {
    const char* name;
    char byte;
  } names[] = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}, {"\\t", '\t'},
               {"pipe", '|'},  {"space", ' '}};
  for (const auto& n : names) {
    if (v == n.name) return n.byte;
  }
  // A quote or a line break cannot separate fields; NUL would end the setting.
  if (v.size() == 1 && v[0] != '"' && v[0] != '\n' && v[0] != '\r') return v[0];
  return std::nullopt;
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
    } else if (a == "--decimal-comma") {
      o.decimalComma = true;
    } else if (a == "--no-typing") {
      o.noTyping = true;
    } else if (a == "--utc") {
      o.zonesToUtc = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (TakeValue(args, i, "--encoding", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.encoding = value;
    } else if (TakeValue(args, i, "--delimiter", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.delimiter = DelimiterNamed(*value);
      if (!o.delimiter) {
        error = "--delimiter takes comma, semicolon, tab, pipe or one character, not '" +
                *value + "'";
        return std::nullopt;
      }
    } else if (TakeValue(args, i, "--text", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.textColumns = value;
    } else if (TakeValue(args, i, "--na", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.emptyTexts = value;
    } else if (TakeValue(args, i, "--date-format", value, error)) {
      if (!error.empty()) return std::nullopt;
      o.dateFormat = value;
    } else if (TakeValue(args, i, "--sheet", value, error)) {
      if (!error.empty()) return std::nullopt;
      if (value->empty()) {
        error = "--sheet needs a worksheet's name or number";
        return std::nullopt;
      }
      o.sheet = value;
    } else if (TakeValue(args, i, "--input-type", value, error)) {
      if (!error.empty()) return std::nullopt;
      if (*value == "csv") {
        o.inputType = InputType::Csv;
      } else if (*value == "tsv") {
        o.inputType = InputType::Tsv;
      } else if (*value == "xlsx") {
        o.inputType = InputType::Xlsx;
      } else if (*value == "ods") {
        o.inputType = InputType::Ods;
      } else if (*value == "xls") {
        o.inputType = InputType::Xls;
      } else {
        error = "--input-type takes csv, tsv, xlsx, ods or xls, not '" + *value + "'";
        return std::nullopt;
      }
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
