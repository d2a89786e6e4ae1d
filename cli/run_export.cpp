// One export: load the worksheet, make a window for it, and hand both to the plug-in.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cell_range.h"
#include "cli/day_numbers.h"
#include "cli/file_type.h"
#include "cli/host_ui.h"
#include "cli/interrupts.h"
#include "cli/load_report.h"
#include "cli/plugin_entry.h"
#include "cli/run.h"
#include "cli/say.h"
#include "cli/terminal.h"
#include "platform/file_replace.h"
#include "platform/window_handles.h"
#include "wkgrid/wkgrid.h"

namespace gs::cli {
namespace {

// A refusal of a usage or input error, about file.
int InputError(const std::string& file, const std::string& text) {
  SayError(file, text);
  return ExitUsage;
}

// The worksheet and the window, released on every way out.
struct Worksheet {
  // Zero means no handle is held, and the destructor skips it. RunExport relies on this: it
  // returns early with only some handles set, and its second Worksheet never gets a window.
  GsSheet sheet = 0;
  GsWindow window = 0;
  ~Worksheet() {
    if (window != 0) GsDestroyWindow(window);
    if (sheet != 0) WkDestroySheet(sheet);
  }
};

// True when both paths name one file (the same device and inode), through links too.
bool SameFile(const std::string& a, const std::string& b) {
  // With an error code the call does not throw. An output file that does not exist yet yields
  // false, so a new file counts as different from the input.
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}


// The load settings the options ask for.
WkLoadSettings SettingsFor(const ExportOptions& o) {
  // The text fields point into the strings of o, not at copies, so o must stay alive and unchanged
  // until the load has returned. Options that were not given become null or 0.
  WkLoadSettings s{};
  s.size = sizeof s;
  s.noHeader = o.header ? 0 : 1;
  switch (o.inputType) {
    case InputType::ByName: s.inputType = WK_INPUT_BY_NAME; break;
    case InputType::Csv: s.inputType = WK_INPUT_CSV; break;
    case InputType::Tsv: s.inputType = WK_INPUT_TSV; break;
    case InputType::Xlsx: s.inputType = WK_INPUT_XLSX; break;
    case InputType::Ods: s.inputType = WK_INPUT_ODS; break;
    case InputType::Xls: s.inputType = WK_INPUT_XLS; break;
  }
  // The cast through unsigned char keeps a delimiter byte above 127 from turning negative where
  // char is signed.
  s.delimiter = o.delimiter ? static_cast<unsigned char>(*o.delimiter) : 0;
  s.encoding = o.encoding ? o.encoding->c_str() : nullptr;
  s.decimalMark = o.decimalComma ? WK_DECIMAL_COMMA : WK_DECIMAL_AUTO;
  s.noTyping = o.noTyping ? 1 : 0;
  s.textColumns = o.textColumns ? o.textColumns->c_str() : nullptr;
  s.emptyTexts = o.emptyTexts ? o.emptyTexts->c_str() : nullptr;
  s.zonesToUtc = o.zonesToUtc ? 1 : 0;
  s.dateFormat = o.dateFormat ? o.dateFormat->c_str() : nullptr;
  // A number names the worksheet at that place unless a worksheet has it for its name.
  if (o.sheet) {
    // The name is set even when the text is a number, so the loader receives both readings: "12"
    // gives the name "12" and the index 12. At most five digits are converted, which keeps
    // std::stoi in range; "123456" is passed as a name alone.
    s.sheetName = o.sheet->c_str();
    const std::string& n = *o.sheet;
    if (n.size() <= 5 && n.find_first_not_of("0123456789") == std::string::npos)
      s.sheetIndex = std::stoi(n);
  }
  return s;
}

// A loader's refusal names its file already; any other is given the input's name.
int LoadError(const std::string& input, const std::string& text) {
  for (const std::string& name : {input, std::string("standard input")}) {
    if (text.size() > name.size() + 1 && text.compare(0, name.size() + 2, name + ": ") == 0) {
      SayError(name, text.substr(name.size() + 2));
      return ExitUsage;
    }
  }
  return InputError(input, text);
}

// True for the types written as lines of text, which a terminal may show.
bool TextType(const std::string& type) {
  std::string lower;
  for (char c : type) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  return lower == "csv" || lower == "tab" || lower == "txt";
}

// True when something is at path (a link to nothing too).
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found && !error;
}

std::string Title(GsSheet sheet, int32_t column) {
  // The buffer holds the longest cell text plus its terminating zero. GetColumnTitle writes into
  // it directly, and the string is then shortened to the first zero byte.
  std::string title(WK_MAX_TEXT_BYTES + 1, '\0');
  GetColumnTitle(sheet, column, title.data());
  title.resize(std::strlen(title.c_str()));
  return title;
}

// What the load decided by itself, where it changes how values read.
void NoteLoad(const std::string& input, const WkLoadReport& report) {
  auto Note = [&input](const std::string& text) { SayNote(input, text); };
  if (report.decimalCommaSniffed != 0) {
    Note("numbers are read with a decimal comma (1.234,5), as every number of this "
         "semicolon-separated file has one");
  }
  if (report.delimiterSniffed != 0 && report.delimiter != ',') {
    const int d = report.delimiter;
    const std::string shown = d == '\t' ? std::string("tab") : std::string(1, static_cast<char>(d));
    Note("fields are separated by '" + shown + "', as the first lines show");
  }
}

std::string ColumnNamed(GsSheet sheet, int32_t column) {
  return "column \"" + Title(sheet, column) + "\": ";
}

// What the load changed in the columns colFirst..colLast of sheet (and in the input as a
// whole), one line each. In strict mode the first change refuses the export instead: false.
bool NoteLoadChanges(const std::string& input, GsSheet sheet, int32_t colFirst, int32_t colLast,
                     bool strict) {
  char text[kNoteBytes];
  const int32_t count = WkGetLoadNote(sheet, 0, nullptr, nullptr, nullptr, 0);
  for (int32_t i = 0; i < count; ++i) {
    int32_t column = 0, changes = 0;
    WkGetLoadNote(sheet, i, &column, &changes, text, sizeof text);
    if (column != 0 && (column < colFirst || column > colLast)) continue;
    const std::string line = (column != 0 ? ColumnNamed(sheet, column) : std::string()) + text;
    if (strict && changes != 0) {
      SayError(input, "--strict: " + line);
      return false;
    }
    SayNote(input, line);
  }
  return true;
}

// What the format changed, one line per column and change.
void NoteExport(const std::string& output, GsSheet sheet, int32_t colFirst) {
  int32_t variable = -1;
  std::string text;
  const int32_t count = EngineNote(0, variable, text);
  for (int32_t i = 0; i < count; ++i) {
    if (EngineNote(i, variable, text) < 0 || text.empty()) continue;
    SayNote(output,
            (variable >= 0 ? ColumnNamed(sheet, colFirst + variable) : std::string()) + text);
  }
}

// The notes of the columns whose dates go to a typed format as day numbers, one line each.
std::vector<std::string> DayNumberNotes(GsSheet sheet, const CellRange& range) {
  std::vector<std::string> notes;
  const int32_t row1 = std::min(range.row1, range.row2), row2 = std::max(range.row1, range.row2);
  const int32_t col1 = std::min(range.col1, range.col2), col2 = std::max(range.col1, range.col2);
  const std::vector<int64_t> counted = DatesAsDayNumbers(sheet, col1, col2, row1, row2);
  for (int32_t c = col1; c <= col2; ++c) {
    const int64_t dates = counted[static_cast<size_t>(c - col1)];
    if (dates == 0) continue;
    const std::string title = Title(sheet, c);
    const char* written = dates == 1 ? " date written as its day number"
                                     : " dates written as day numbers";
    notes.push_back(ColumnNamed(sheet, c) + std::to_string(dates) + written +
                    ", since the column also holds numbers; --text " +
                    (title.empty() ? std::string("COLUMN") : title) + " keeps them as shown");
  }
  return notes;
}

// A worksheet of the titles of sheet and one row of empty cells: the plug-in always writes
// the rows of a range, so a file of titles alone is written from this with no record kept.
GsSheet TitlesOnly(GsSheet sheet) {
  // Returns 0 when the sheet cannot be created; the loop condition then skips the titles.
  // Otherwise the caller owns the new sheet and must destroy it.
  const int32_t columns = WkSheetColumns(sheet);
  GsSheet one = WkCreateSheet(columns, 1);
  for (int32_t c = 1; one != 0 && c <= columns; ++c) WkSetTitle(one, c, Title(sheet, c).c_str());
  return one;
}

// Work that only reads the worksheet, done on a thread of its own while the export runs
// where the worksheet library allows reads from several threads (nothing watches them), and
// at once on the calling thread otherwise. Wait (or the destructor) ends it.
class BesideTheExport {
 public:
  BesideTheExport() = default;
  BesideTheExport(const BesideTheExport&) = delete;
  BesideTheExport& operator=(const BesideTheExport&) = delete;
  ~BesideTheExport() { Wait(); }

  void Run(GsSheet sheet, std::function<void()> work) {
    if ((WkCapabilities(sheet) & WK_ALLOWS_PARALLEL_READS) != 0) {
      try {
        thread_ = std::thread(std::move(work));
        return;
      } catch (const std::system_error&) {
        // no thread to spare: done here
      }
    }
    work();
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace

int RunExport(const ExportOptions& o) {
  InstallInterruptHandlers(o.output);
  SetQuiet(o.quiet);
  const bool toStandardOutput = o.output == "-";
  std::string type;
  if (o.type) {
    auto checked = CheckedFileType(*o.type);
    if (!checked) {
      return InputError(o.output, "unknown type '" + *o.type + "'; the types are " +
                                      kFileTypeList);
    }
    type = *checked;
  } else if (toStandardOutput) {
    return InputError(o.output, "writing to standard output (-) needs --type");
  } else if (auto fromPath = FileTypeFromPath(o.output)) {
    type = *fromPath;
  } else {
    return InputError(o.output, "cannot tell the file type from the name; give --type (" +
                                    std::string(kFileTypeList) + ")");
  }
  std::string path = o.output;
  if (toStandardOutput) {
    const char* standardOutput = GsStandardOutputPath();
    if (standardOutput == nullptr) {
      return InputError(o.output, "this build cannot write to standard output; give an "
                                  "output file");
    }
    // A terminal would take binary bytes as its own controls.
    if (StdoutIsTerminal() && !TextType(type))
      return InputError(o.output, "OUTPUT - is a terminal; redirect it or give a file");
    path = standardOutput;
  } else if (o.noClobber && Exists(o.output)) {
    SayError(o.output, "exists already, and --no-clobber keeps it");
    return ExitExportFailed;
  }
  if (o.input != "-" && SameFile(o.input, path)) {
    return InputError(o.output, "the output file is the input file: " + o.output);
  }
  std::optional<CellRange> range;
  if (o.range) {
    range = ParseCellRange(*o.range);
    if (!range) return InputError(o.input, "'" + *o.range + "' is no range such as A1:C100");
  }

  std::string error;
  if (!BindPlugin(error)) return InputError(o.output, error);

  Worksheet w;
  const WkLoadSettings settings = SettingsFor(o);
  WkLoadReport report{};
  report.size = sizeof report;
  char loadError[1024];
  if (!WkLoadFileWith(o.input.c_str(), &settings, &w.sheet, loadError, sizeof loadError, &report))
    return LoadError(o.input, loadError);
  // Standard input is named as the library's messages name it.
  const std::string inputName = o.input == "-" ? "standard input" : o.input;
  if (o.verbose) SayLoadFound(inputName, w.sheet, report, o.header);
  NoteLoad(inputName, report);
  const GsSheet loaded = w.sheet;
  int32_t columns = WkSheetColumns(w.sheet);
  int32_t rows = WkSheetRows(w.sheet);
  // No data rows: the file gets its fields or title row and no records.
  Worksheet titlesOnly;
  const bool noRows = rows == 0;
  if (noRows) {
    if (range) return InputError(inputName, "no data rows for --range");
    titlesOnly.sheet = TitlesOnly(loaded);
    if (titlesOnly.sheet == 0) return InputError(inputName, "not enough memory for the worksheet");
    rows = 1;
  }
  const GsSheet sheet = noRows ? titlesOnly.sheet : loaded;
  if (!range) range = CellRange{1, 1, columns, rows};
  std::string outside = CheckRangeInside(*range, columns, rows);
  if (!outside.empty()) return InputError(inputName, outside);
  if (!NoteLoadChanges(inputName, loaded, std::min(range->col1, range->col2),
                       std::max(range->col1, range->col2), o.strict))
    return ExitExportFailed;

  // The delimited types get every cell as text; the others get a date of a column that also
  // holds numbers as its day number. Under --strict such a date refuses the export before it
  // starts; otherwise its note follows the export, and the cells are counted while it runs.
  std::vector<std::string> dayNumbers;
  const bool dayNumbersPossible = type != "csv" && type != "tab" && type != "txt" && !noRows;
  if (dayNumbersPossible && o.strict) {
    dayNumbers = DayNumberNotes(sheet, *range);
    if (!dayNumbers.empty()) {
      SayError(o.output, "--strict: " + dayNumbers.front());
      return ExitExportFailed;
    }
  }

  w.window = GsCreateWindow();
  if (w.window == 0) return InputError(o.output, "no window handle is left");
  GsSetWindowText(w.window, o.input.c_str());

  if (o.strict && !SetEngineStrict(true)) {
    return InputError(o.output, "--strict: the export engine in use cannot refuse cut texts");
  }
  if (noRows && !SetEngineRecordLimit(0)) {
    return InputError(inputName, "no data rows, and the export engine in use cannot write a "
                               "table without records");
  }

  HostUi ui(o.output, o.mixedDates, o.progress);
  int32_t colFirst = std::min(range->col1, range->col2);
  int32_t colLast = std::max(range->col1, range->col2);
  int32_t rowCount = std::max(range->row1, range->row2) - std::min(range->row1, range->row2) + 1;
  // Counted before the reads are watched, so that progress counts the export's alone.
  const bool countDayNumbers = dayNumbersPossible && !o.strict;
  if (countDayNumbers && ui.Watches()) dayNumbers = DayNumberNotes(sheet, *range);
  ui.Watch(sheet, colFirst, colLast, rowCount);

  BesideTheExport dayNumberScan;
  if (countDayNumbers && !ui.Watches()) {
    dayNumberScan.Run(sheet, [&dayNumbers, sheet, cells = *range] {
      dayNumbers = DayNumberNotes(sheet, cells);
    });
  }
  uint16_t written = CallExportData(1, 1, w.window, sheet, range->col1, range->row1, range->col2,
                                    range->row2, path.c_str(), type.c_str());
  dayNumberScan.Wait();
  if (written == 1 && o.verbose) SayFieldsChosen(o.output, sheet, colFirst);
  if (written == 1) {
    for (const std::string& line : dayNumbers) SayNote(o.output, line);
    NoteExport(o.output, sheet, colFirst);
  }
  return written == 1 ? ExitWritten : ExitExportFailed;
}

int RunProgramVersion() {
  std::printf("gridsend %s\n", GRIDSEND_RELEASE_TEXT);
  std::string error;
  if (!BindPlugin(error)) return ExitWritten;
  char text[256] = {};
  uint16_t length = 0;
  if (CallIdentifyVersion(reinterpret_cast<GsVersionTarget>(text), &length) != 0)
    std::printf("plug-in: %s\n", text);
  return ExitWritten;
}

int RunVersion() {
  std::string error;
  if (!BindPlugin(error)) return InputError("gridsend", error);
  // The plug-in writes at most 66 bytes; the rest is margin.
  char text[256] = {};
  uint16_t length = 0;
  uint32_t version = CallIdentifyVersion(reinterpret_cast<GsVersionTarget>(text), &length);
  std::printf("%s\n", text);
  return version != 0 ? ExitWritten : ExitExportFailed;
}

}  // namespace gs::cli
