/*
 * Turns the arguments after the program's name into an Invocation, or into a one-line error and
 * nullopt. ParseArguments settles help and version requests itself and hands an export to
 * ParseExport, which runs getopt_long over a copy of the arguments and passes each option to
 * Apply, while operands are gathered aside and become INPUT and OUTPUT at the end. Only the form
 * of the command line is judged here: no file is opened, and type names and ranges go on as
 * written. getopt_long keeps its place in process-wide variables, so two parses must not run at
 * once.
 */
#include "cli/options.h"

#include <getopt.h>

namespace gs::cli {

// The pieces join into one literal with static storage, so the caller frees nothing.
// WKGRID_READS_WORKBOOKS picks the wording alone: the parser takes the same options and values in
// either build.
const char* UsageText() {
  return "usage: gridsend export INPUT OUTPUT [options]\n"
         "       gridsend version\n"
         "       gridsend --help | --version\n"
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
         "  -t, --type TYPE      csv tab txt xls db db2 db3 (or dbf) wks wq1 wrk; by default\n"
         "                       from OUTPUT's extension (.csv .tab .txt .xls .db .dbf=db3\n"
         "                       .wks .wq1 .wrk)\n"
         "  -r, --range RANGE    cells such as A1:C100, rows counted from the first data row;\n"
         "                       by default every cell\n"
         "  --mixed-dates ANS    the answer to the question about date columns with and\n"
         "                       without times (Paradox, dBase); ask: on the terminal, else no\n"
         "  --strict             every change a note would name fails the export (exit 1,\n"
         "                       the target as it was): a text cut (32,767 bytes, or the\n"
         "                       format's limit), a character the format cannot hold, a\n"
         "                       number rounded (dBase), a field name spelled in ASCII,\n"
         "                       shortened or renamed (dBase), a title cut, renamed or with\n"
         "                       a character replaced,\n"
         "                       a date written as a day number, rows with fewer or more\n"
         "                       fields than the titles, input that ends inside a row, a\n"
         "                       field that goes on after its closing quote, a workbook's\n"
         "                       1900-02-29 kept as text\n"
         "  --no-clobber         an existing OUTPUT is refused (exit 1)\n"
         "  --no-progress        no progress on standard error\n"
         "  -q, --quiet          no progress and no notes; errors are still said\n"
         "  -v, --verbose        say what the load found (encoding, delimiter, decimal mark,\n"
         "                       titles, rows, columns, each column's type)\n"
         "\n"
         "Reading INPUT:\n"
         "  --no-header          the first row is data; the titles are A, B, C ...\n"
#if WKGRID_READS_WORKBOOKS
         "  --input-type KIND    csv tsv xlsx ods xls, where the name does not tell\n"
         "                       (standard input: csv; a workbook is read from a file)\n"
         "  -s, --sheet NAME|N   the workbook's worksheet by name or number (default: the\n"
         "                       first)\n"
#else
         "  --input-type KIND    csv or tsv, where the name does not tell (standard input: csv)\n"
#endif
         "  -e, --encoding NAME  the input's encoding (cp1252, latin1, cp850, utf-16 ...);\n"
         "                       by default UTF-8, or what a byte order mark says\n"
         "  -d, --delimiter CHAR comma, semicolon, tab, pipe or any one character; by default\n"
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
         "  -h, --help           this text;  -V, --version  the program's version\n"
         "\n"
         "Exit status: 0 the file was written, 1 the export failed, 2 usage or input error,\n"
         "128 + N ended by signal N (SIGINT, SIGTERM, SIGHUP, SIGPIPE; temporary files removed).\n";
}

namespace {

// The delimiter an option names: a word, an escape for tab, or the one byte itself.
std::optional<char> DelimiterNamed(const std::string& v) {
  // Whole words are tried before the single-byte test below, and "Comma" with a capital matches
  // none. The fourth entry is the two characters backslash and t, as a shell passes them on from
  // quotes.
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
  // Reached by an empty value, a longer word such as "tabs", and a character of several bytes,
  // since size() counts bytes.
  return std::nullopt;
}

// Long options without a short form get values past any character.
enum LongOnly : int {
  // 256 lies above every unsigned char, so no code here can equal a short option's letter;
  // OptionName tells the two kinds apart by that same bound.
  OptNoHeader = 256,
  OptNoProgress,
  OptDecimalComma,
  OptNoTyping,
  OptUtc,
  OptStrict,
  OptNoClobber,
  OptText,
  OptNa,
  OptDateFormat,
  OptInputType,
  OptMixedDates,
};

// Each val needs a case in Apply, and a letter must stand in kExportShort too, with a colon after
// it if it takes a value. The null entry ends the table for getopt_long and for the loops that
// walk it by name.
const option kExportOptions[] = {
    {"type", required_argument, nullptr, 't'},
    {"encoding", required_argument, nullptr, 'e'},
    {"delimiter", required_argument, nullptr, 'd'},
    {"sheet", required_argument, nullptr, 's'},
    {"range", required_argument, nullptr, 'r'},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"no-header", no_argument, nullptr, OptNoHeader},
    {"no-progress", no_argument, nullptr, OptNoProgress},
    {"decimal-comma", no_argument, nullptr, OptDecimalComma},
    {"no-typing", no_argument, nullptr, OptNoTyping},
    {"utc", no_argument, nullptr, OptUtc},
    {"strict", no_argument, nullptr, OptStrict},
    {"no-clobber", no_argument, nullptr, OptNoClobber},
    {"text", required_argument, nullptr, OptText},
    {"na", required_argument, nullptr, OptNa},
    {"date-format", required_argument, nullptr, OptDateFormat},
    {"input-type", required_argument, nullptr, OptInputType},
    {"mixed-dates", required_argument, nullptr, OptMixedDates},
    {nullptr, 0, nullptr, 0},
};
// '-' first: operands come back in their place (code 1), whatever POSIXLY_CORRECT says, so
// options may follow them; then ':': a missing value is told apart from an unknown option.
constexpr const char* kExportShort = "-:t:e:d:s:r:qvhV";

// How a user wrote the option whose getopt value is val: "-t/--type" or "--text".
std::string OptionName(int val) {
  for (const option* o = kExportOptions; o->name != nullptr; ++o) {
    if (o->val != val) continue;
    const std::string name = std::string("--") + o->name;
    return val < 256 ? std::string("-") + static_cast<char>(val) + "/" + name : name;
  }
  // A code outside the table lands here, such as the letter of an unknown short option.
  // ParseExport searches the result for a long option's name, so this text must not contain one.
  return "an option";
}

std::optional<InputType> InputTypeNamed(const std::string& v) {
  static const struct {
    const char* name;
    InputType type;
  } names[] = {{"csv", InputType::Csv},
               {"tsv", InputType::Tsv},
               {"xlsx", InputType::Xlsx},
               {"ods", InputType::Ods},
               {"xls", InputType::Xls}};
  for (const auto& n : names) {
    if (v == n.name) return n.type;
  }
  return std::nullopt;
}

std::optional<MixedDates> AnswerNamed(const std::string& v) {
  if (v == "ask") return MixedDates::Ask;
  if (v == "yes") return MixedDates::Yes;
  if (v == "no") return MixedDates::No;
  return std::nullopt;
}

// Sets one option's effect; false with error set for a value the option does not take.
bool Apply(int opt, const std::string& value, Invocation& inv, std::string& error) {
  // A reference, so that each setting lands in the caller's Invocation. An option given twice is
  // stored twice and the later value stays: -t csv -t wks leaves wks.
  ExportOptions& o = inv.exportOptions;
  switch (opt) {
    // Type and range are kept as typed; RunExport checks them through CheckedFileType and
    // ParseCellRange.
    case 't': o.type = value; break;
    case 'r': o.range = value; break;
    case 'e': o.encoding = value; break;
    case 'q': o.quiet = true; break;
    case 'v': o.verbose = true; break;
    case 'h': inv.command = Command::Help; break;
    case 'V': inv.command = Command::ProgramVersion; break;
    case OptNoHeader: o.header = false; break;
    case OptNoProgress: o.progress = false; break;
    case OptDecimalComma: o.decimalComma = true; break;
    case OptNoTyping: o.noTyping = true; break;
    case OptUtc: o.zonesToUtc = true; break;
    case OptStrict: o.strict = true; break;
    case OptNoClobber: o.noClobber = true; break;
    case OptText: o.textColumns = value; break;
    case OptNa: o.emptyTexts = value; break;
    case OptDateFormat: o.dateFormat = value; break;
    case 'd':
      o.delimiter = DelimiterNamed(value);
      if (!o.delimiter) {
        error = "--delimiter takes comma, semicolon, tab, pipe or one character, not '" +
                value + "'";
        return false;
      }
      break;
    case 's':
      // An empty name would pass the digits-only test in SettingsFor, where std::stoi throws on an
      // empty string, so it is stopped here.
      if (value.empty()) {
        error = "--sheet needs a worksheet's name or number";
        return false;
      }
      o.sheet = value;
      break;
    // The braces give kind a scope of its own; without them the later case labels would jump past
    // its initialization, which C++ does not allow.
    case OptInputType: {
      const auto kind = InputTypeNamed(value);
      if (!kind) {
        error = "--input-type takes csv, tsv, xlsx, ods or xls, not '" + value + "'";
        return false;
      }
      o.inputType = *kind;
      break;
    }
    case OptMixedDates: {
      const auto answer = AnswerNamed(value);
      if (!answer) {
        error = "--mixed-dates takes ask, yes or no, not '" + value + "'";
        return false;
      }
      o.mixedDates = *answer;
      break;
    }
    default: error = "unknown option"; return false;
  }
  return true;
}

// The options and operands of `export`, in any order ("--" ends the options).
bool ParseExport(const std::vector<std::string>& args, Invocation& inv, std::string& error) {
  // getopt_long wants pointers to non-const char, and args is const, hence the copies. argv points
  // into these strings, so copies must not grow or be changed while the scan runs.
  std::vector<std::string> copies(args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  // A fresh scan each call (glibc and MinGW restart at optind 0); no messages of getopt's own.
  optind = 0;
  opterr = 0;
  std::vector<std::string> operands;
  for (;;) {
    const int opt = getopt_long(argc, argv.data(), kExportShort, kExportOptions, nullptr);
    if (opt == -1) break;
    // A lone "-" counts as an operand, not as an option, so the names for standard input and
    // output arrive this way as well.
    if (opt == 1) {
      operands.emplace_back(optarg);
      continue;
    }
    if (opt == ':') {
      // optopt holds the val of the option at fault in either form, so both -t and --type at the
      // end of the line give "option -t/--type needs a value".
      error = "option " + OptionName(optopt) + " needs a value";
      return false;
    }
    if (opt == '?') {
      // argv[optind - 1] is a long option as written; otherwise optopt is the short one.
      // (A cluster such as -qx leaves optind on the element before, so a long option is
      // taken only where optopt is none or that option's own value.)
      const std::string before = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      // Cuts off a value: "--quiet=1" gives "--quiet". Without an equals sign find returns npos
      // and the whole argument stays.
      const std::string beforeName = before.substr(0, before.find('='));
      // An unknown --foo leaves optopt 0 and counts as long. --quiet=1 leaves 'q', whose name
      // "-q/--quiet" contains "--quiet". In "--quiet -xq" the scan stops at x with optind still on
      // that cluster, so before is "--quiet"; "an option" does not contain it, and x is reported
      // as a short option.
      const bool isLong =
          before.rfind("--", 0) == 0 &&
          (optopt == 0 || OptionName(optopt).find(beforeName) != std::string::npos);
      if (!isLong) {
        error = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
      } else {
        // An option that takes no value given one: --quiet=1.
        for (const option* o = kExportOptions; o->name != nullptr && optopt != 0; ++o) {
          // With --quiet=1 the name matches an entry that takes no argument, so the message blames
          // the value rather than the name. An unknown name has optopt 0 and never enters the
          // loop.
          if (beforeName == std::string("--") + o->name && o->has_arg == no_argument) {
            error = "option " + beforeName + " takes no value";
            return false;
          }
        }
        error = "unknown option '" + before + "'";
      }
      return false;
    }
    // optarg is null for an option without a value, and a std::string must not be built from a
    // null pointer.
    if (!Apply(opt, optarg != nullptr ? optarg : "", inv, error)) return false;
    // -h or -V ends the parse at once, so "export -h" needs no operands; an error in an option
    // before it is still reported first.
    if (inv.command != Command::Export) return true;
  }
  // What follows "--".
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  // operands[2] is read only when there are more than two; with a b c d the message names c.
  if (operands.size() != 2) {
    error = operands.size() < 2 ? "export needs INPUT and OUTPUT"
                                : "export takes INPUT and OUTPUT, not also '" + operands[2] + "'";
    return false;
  }
  ExportOptions& o = inv.exportOptions;
  o.input = operands[0];
  o.output = operands[1];
  if (o.input.empty() || o.output.empty()) {
    error = "INPUT and OUTPUT must not be empty";
    return false;
  }
  // Done after the loop, so it holds wherever -q stood. RunExport hands quiet and progress on
  // separately, so quiet has to clear progress as well.
  if (o.quiet) o.progress = false;
  return true;
}

}  // namespace

std::optional<Invocation> ParseArguments(const std::vector<std::string>& args,
                                         std::string& error) {
  Invocation inv;
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  // The command must come first: an export option put before it, such as -q, is refused as
  // unknown.
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    inv.command = Command::Help;
    return inv;
  }
  if (command == "--version" || command == "-V" || command == "version") {
    if (args.size() > 1) {
      error = command + " takes no arguments";
      return std::nullopt;
    }
    inv.command = command == "version" ? Command::Version : Command::ProgramVersion;
    return inv;
  }
  if (command != "export") {
    // For an empty argument command[0] is the terminating NUL, which std::string allows to be
    // read, and the message says unknown command ''.
    error = (command[0] == '-' ? "unknown option '" : "unknown command '") + command + "'";
    return std::nullopt;
  }
  // Set before parsing: an Invocation starts out as Help, and ParseExport would take that for a
  // help request and stop after the first option.
  inv.command = Command::Export;
  // getopt_long reads its argv from [0]: "export" stands in for the program's name.
  if (!ParseExport(args, inv, error)) return std::nullopt;
  return inv;
}

}  // namespace gs::cli
