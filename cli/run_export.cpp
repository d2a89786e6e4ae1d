// One export: load the worksheet, make a window for it, and hand both to the plug-in.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/cell_range.h"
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
  GsSheet sheet = 0;
  GsWindow window = 0;
  ~Worksheet() {
    if (window != 0) GsDestroyWindow(window);
    if (sheet != 0) WkDestroySheet(sheet);
  }
};

// True when both paths name one file (the same device and inode), through links too.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}


// The load settings the options ask for.
WkLoadSettings SettingsFor(const ExportOptions& o) {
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
  if (report.textsCut > 0) {
    Note(std::to_string(report.textsCut) + (report.textsCut == 1 ? " text" : " texts") +
         " cut to " + std::to_string(WK_MAX_TEXT_BYTES) +
         " bytes, the longest a worksheet cell holds");
  }
}

// What the format changed, one line per column.
void NoteExport(const std::string& output, GsSheet sheet, int32_t colFirst) {
  auto Note = [&output](const std::string& text) { SayNote(output, text); };
  ColumnNote n;
  const int32_t columns = EngineNote(0, &n);
  for (int32_t i = 0; i < columns; ++i) {
    if (EngineNote(i, &n) < 0 || (n.textsCut == 0 && n.charsReplaced == 0)) continue;
    std::string parts;
    if (n.textsCut > 0) {
      parts = std::to_string(n.textsCut) + (n.textsCut == 1 ? " text" : " texts") + " cut to " +
              std::to_string(n.cutTo) + " bytes";
    }
    if (n.charsReplaced > 0) {
      if (!parts.empty()) parts += ", ";
      parts += std::to_string(n.charsReplaced) +
               (n.charsReplaced == 1 ? " character" : " characters") + " replaced by '?'";
    }
    Note("column \"" + Title(sheet, colFirst + i) + "\": " + parts);
  }
}

// A worksheet of the titles of sheet and one row of empty cells: the plug-in always writes
// the rows of a range, so a file of titles alone is written from this with no record kept.
GsSheet TitlesOnly(GsSheet sheet) {
  const int32_t columns = WkSheetColumns(sheet);
  GsSheet one = WkCreateSheet(columns, 1);
  for (int32_t c = 1; one != 0 && c <= columns; ++c) WkSetTitle(one, c, Title(sheet, c).c_str());
  return one;
}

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
  if (o.verbose) SayLoadFound(o.input, w.sheet, report, o.header);
  NoteLoad(o.input, report);
  if (o.strict && report.textsCut > 0) {
    SayError(o.input, "--strict: " + std::to_string(report.textsCut) +
                          " texts are longer than a worksheet cell holds");
    return ExitExportFailed;
  }
  const GsSheet loaded = w.sheet;
  int32_t columns = WkSheetColumns(w.sheet);
  int32_t rows = WkSheetRows(w.sheet);
  // No data rows: the file gets its fields or title row and no records.
  Worksheet titlesOnly;
  const bool noRows = rows == 0;
  if (noRows) {
    if (range) return InputError(o.input, "no data rows for --range");
    titlesOnly.sheet = TitlesOnly(loaded);
    if (titlesOnly.sheet == 0) return InputError(o.input, "not enough memory for the worksheet");
    rows = 1;
  }
  const GsSheet sheet = noRows ? titlesOnly.sheet : loaded;
  if (!range) range = CellRange{1, 1, columns, rows};
  std::string outside = CheckRangeInside(*range, columns, rows);
  if (!outside.empty()) return InputError(o.input, outside);

  w.window = GsCreateWindow();
  if (w.window == 0) return InputError(o.output, "no window handle is left");
  GsSetWindowText(w.window, o.input.c_str());

  if (o.strict && !SetEngineStrict(true)) {
    return InputError(o.output, "--strict: the export engine in use cannot refuse cut texts");
  }
  if (noRows && !SetEngineRecordLimit(0)) {
    return InputError(o.input, "no data rows, and the export engine in use cannot write a "
                               "table without records");
  }

  HostUi ui(o.output, o.mixedDates, o.progress);
  int32_t colFirst = std::min(range->col1, range->col2);
  int32_t colLast = std::max(range->col1, range->col2);
  int32_t rowCount = std::max(range->row1, range->row2) - std::min(range->row1, range->row2) + 1;
  ui.Watch(sheet, colFirst, colLast, rowCount);

  uint16_t written = CallExportData(1, 1, w.window, sheet, range->col1, range->row1, range->col2,
                                    range->row2, path.c_str(), type.c_str());
  if (written == 1 && o.verbose) SayFieldsChosen(o.output, sheet, colFirst);
  if (written == 1) NoteExport(o.output, sheet, colFirst);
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
