// The worksheet library's load entry points: a file found by its name, its host's settings and
// what its first bytes show (a workbook goes to the workbook loaders), a file by name alone,
// and a buffer.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "wkgrid/delimited_load.h"
#include "wkgrid/input_sniff.h"
#include "wkgrid/input_source.h"
#include "wkgrid/load_input.h"
#include "wkgrid/load_notes.h"
#include "wkgrid/load_plan.h"
#include "wkgrid/load_refusals.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/typing_rules.h"
#include "wkgrid/wkgrid.h"

namespace wk {
namespace {

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[s.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// WK_INPUT_CSV or WK_INPUT_TSV as the name's extension tells, else WK_INPUT_BY_NAME.
int32_t InputTypeByName(const std::string& name) {
  if (EndsWithNoCase(name, ".csv")) return WK_INPUT_CSV;
  if (EndsWithNoCase(name, ".tsv") || EndsWithNoCase(name, ".tab") ||
      EndsWithNoCase(name, ".txt"))
    return WK_INPUT_TSV;
  return WK_INPUT_BY_NAME;
}

// The notes of the texts a workbook's load cut, once its cells are in place; without them
// the worksheet is given up.
bool NoteCuts(GsSheet& handle, std::string& error) {
  Sheet* sheet = FindSheet(handle);
  if (sheet == nullptr) return true;
  try {
    NoteTextCuts(*sheet);
  } catch (const std::bad_alloc&) {
    WkDestroySheet(handle);
    handle = 0;
    error = "not enough memory for the worksheet";
    return false;
  }
  return true;
}

// WkLoadFileWith without its checks of the arguments: the input found from the settings and
// from what the file itself shows, and what was found in found.
bool LoadWith(const char* path, const WkLoadSettings& s, GsSheet* out, WkLoadReport& found,
              std::string& error) {
  LoadPlan plan;
  plan.header = s.noHeader == 0;
  plan.typing = TypingRulesFrom(s, error);
  if (!error.empty()) return false;
  if (const int32_t book = SpreadsheetKind(path, s.inputType); book != 0) {
    SheetChoice choice{s.sheetName != nullptr ? s.sheetName : "", s.sheetIndex};
    if (!LoadSpreadsheet(book, path, choice, plan, out, &found.textsCut, error)) return false;
    return NoteCuts(*out, error);
  }
  InputSource source;
  if (!source.Open(path, true, error)) return false;
  // The name first; then the host's word; then CSV for what can only be read as it comes
  // (standard input, a FIFO or a device, often named without an extension).
  int32_t type = InputTypeByName(path);
  if (type == WK_INPUT_BY_NAME && (s.inputType == WK_INPUT_CSV || s.inputType == WK_INPUT_TSV))
    type = s.inputType;
  if (type == WK_INPUT_BY_NAME && source.OnlyOnce()) type = WK_INPUT_CSV;
  if (type == WK_INPUT_BY_NAME && s.delimiter == 0) {
    error = NotAWorksheetFile;
    return false;
  }
  if (!source.Prepare(s.encoding, error)) return false;
  const LoadInput input = source.Input();

  // The first records say what the settings leave open.
  bool whole = false;
  const std::string sample = input.Head(SniffBytes, whole);
  plan.delimiter = static_cast<char>(s.delimiter);
  if (plan.delimiter == '\0') {
    found.delimiterSniffed = type != WK_INPUT_TSV;
    plan.delimiter = type == WK_INPUT_TSV ? '\t' : SniffDelimiter(sample, whole);
  }
  plan.typing.decimalComma = s.decimalMark == WK_DECIMAL_COMMA;
  if (s.decimalMark == WK_DECIMAL_AUTO && plan.delimiter == ';') {
    plan.typing.decimalComma = SniffDecimalComma(sample, whole, ';');
    found.decimalCommaSniffed = plan.typing.decimalComma;
  }
  // A NUL byte among the first ones marks a file that is no text at all, which its own message
  // says better than the first byte that is not UTF-8 would.
  const bool binary = sample.find('\0') != std::string::npos;
  if (const char* utf16 = binary ? LooksLikeUtf16(sample) : nullptr) {
    error = std::string("line 1: a NUL byte in every other byte: this looks like UTF-16 without a "
                        "byte order mark; --encoding ") + utf16 + " reads it";
    return false;
  }
  if (!LoadDelimited(input, plan, !binary, out, error)) return false;
  found.delimiter = static_cast<unsigned char>(plan.delimiter);
  found.decimalComma = plan.typing.decimalComma;
  const std::string& encoding = source.Encoding().name;
  std::memcpy(found.encoding, encoding.data(),
              std::min(encoding.size(), sizeof found.encoding - 1));
  if (const Sheet* sheet = FindSheet(*out)) found.textsCut = sheet->TextsCut();
  return true;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" {

int32_t GS_WINAPI WkLoadFileWith(const char* path, const WkLoadSettings* settings,
                                 GsSheet* sheet, char* error, int32_t errorSize,
                                 WkLoadReport* report) {
  if (sheet != nullptr) *sheet = 0;
  if (path == nullptr || path[0] == '\0' || sheet == nullptr) {
    PutError(error, errorSize, "no input file named");
    return 0;
  }
  // Only the fields the caller's form of the settings has are read.
  WkLoadSettings s{};
  s.size = sizeof s;
  if (settings != nullptr && settings->size > 0) {
    std::memcpy(&s, settings,
                std::min<std::size_t>(sizeof s, static_cast<std::size_t>(settings->size)));
  }
  const std::string name = std::strcmp(path, "-") == 0 ? "standard input" : path;
  std::string text;
  WkLoadReport found{};
  found.size = sizeof found;
  bool ok = false;
  try {
    ok = LoadWith(path, s, sheet, found, text);
  } catch (const std::bad_alloc&) {
    text = "not enough memory for the worksheet";
  }
  if (!ok) {
    PutError(error, errorSize, name + ": " + OnOneLine(text));
    return 0;
  }
  if (report != nullptr && report->size > 0) {
    // Only the fields the caller's form of the report has are written.
    const int32_t size = report->size;
    std::memcpy(report, &found,
                std::min<std::size_t>(sizeof found, static_cast<std::size_t>(size)));
    report->size = size;
  }
  return 1;
}

int32_t GS_WINAPI WkLoadFile(const char* path, const WkLoadOptions* options, GsSheet* sheet,
                             char* error, int32_t errorSize) {
  if (sheet != nullptr) *sheet = 0;
  if (path == nullptr || path[0] == '\0' || sheet == nullptr) {
    PutError(error, errorSize, "no input file named");
    return 0;
  }
  std::string name = path;
  bool header = options == nullptr || options->header != 0;
  char delimiter = options != nullptr ? static_cast<char>(options->delimiter) : '\0';
  if (delimiter == '\0') {
    const int32_t type = InputTypeByName(name);
    if (type == WK_INPUT_BY_NAME) {
      PutError(error, errorSize, name + ": " + NotAWorksheetFile);
      return 0;
    }
    delimiter = type == WK_INPUT_TSV ? '\t' : ',';
  }
  std::string text;
  LoadPlan plan;
  plan.delimiter = delimiter;
  plan.header = header;
  bool ok = false;
  try {
    InputSource source;
    ok = source.Open(path, false, text) && source.Prepare(nullptr, text) &&
         LoadDelimited(source.Input(), plan, false, sheet, text);
  } catch (const std::bad_alloc&) {
    text = "not enough memory for the worksheet";
  }
  if (!ok) PutError(error, errorSize, name + ": " + text);
  return ok ? 1 : 0;
}

int32_t GS_WINAPI WkLoadBuffer(const char* data, size_t size, const WkLoadOptions* options,
                               GsSheet* sheet, char* error, int32_t errorSize) {
  if (sheet != nullptr) *sheet = 0;
  if ((data == nullptr && size != 0) || sheet == nullptr) {
    PutError(error, errorSize, "no input");
    return 0;
  }
  bool header = options == nullptr || options->header != 0;
  char delimiter = options != nullptr && options->delimiter != 0
                       ? static_cast<char>(options->delimiter)
                       : ',';
  std::string text;
  LoadPlan plan;
  plan.delimiter = delimiter;
  plan.header = header;
  bool ok = LoadDelimited(LoadInput::Memory(data != nullptr ? data : "", size), plan, false,
                          sheet, text);
  if (!ok) PutError(error, errorSize, text);
  return ok ? 1 : 0;
}

}  // extern "C"
