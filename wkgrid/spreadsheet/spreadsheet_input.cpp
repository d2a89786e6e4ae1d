// Which workbook a load reads, its refusals kept to one line.
#include "wkgrid/spreadsheet/spreadsheet_input.h"

namespace wk {
namespace {

// A refusal names what the workbook holds (worksheet names, part names, cell texts), which may
// hold line breaks and other control bytes; the message stays one line of printable text.
void KeepOnOneLine(std::string& error) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : error) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += hex[u >> 4];
    shown += hex[u & 15];
  }
  error.swap(shown);
}

}  // namespace

bool LoadSpreadsheet(int32_t kind, const char* path, const SheetChoice& choice,
                     const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error) {
  bool loaded = false;
  if (path[0] == '-' && path[1] == '\0')
    error = "a workbook is read from a file, not from standard input";
  else
    loaded = ReadWorkbook(kind, path, choice, plan, out, textsCut, error);
  if (!loaded) KeepOnOneLine(error);
  return loaded;
}

}  // namespace wk
