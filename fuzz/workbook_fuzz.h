// What the workbook fuzz targets share: the bytes into a file of the target's own, a load
// with settings from a byte of flags, and every cell and title of a loaded worksheet read back
// through the six functions, whose texts must be well-formed and within the library's bound.
#ifndef GRIDSEND_FUZZ_WORKBOOK_FUZZ_H
#define GRIDSEND_FUZZ_WORKBOOK_FUZZ_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "format_checks.h"
#include "sheet_walk.h"
#include "wkgrid/wkgrid.h"

namespace gs_fuzz {

// The file a target's bytes go into, one per process, removed at exit.
inline const std::string& WorkbookPath(const char* extension) {
  static const std::string path = [extension] {
    const char* dir = std::getenv("TMPDIR");
    std::string p = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") +
                    "/gridsend-fuzz-workbook-" + std::to_string(::getpid()) + extension;
    return p;
  }();
  static const bool removed = [] {
    std::atexit([] { std::remove(path.c_str()); });
    return true;
  }();
  (void)removed;
  return path;
}

// Loads the file at path with settings from flags (bit 0 no header row, bit 1 no typing,
// bit 2 the first column kept as text, bit 3 "NA" an empty text, bits 4-5 the worksheet
// asked for: the first, the second by number, one by name, one that does not exist) and reads
// the worksheet back.
inline void LoadAndRead(const std::string& path, uint8_t flags) {
  WkLoadSettings s{};
  s.size = sizeof s;
  s.noHeader = flags & 1;
  s.noTyping = (flags >> 1) & 1;
  s.textColumns = (flags & 4) != 0 ? "A" : nullptr;
  s.emptyTexts = (flags & 8) != 0 ? "NA" : nullptr;
  switch ((flags >> 4) & 3) {
    case 1: s.sheetIndex = 2; break;
    case 2: s.sheetName = "Sheet1"; break;
    case 3: s.sheetName = "none"; break;
    default: break;
  }
  char error[200];
  std::memset(error, 'Z', sizeof error);
  GsSheet sheet = 12345;
  WkLoadReport report{};
  report.size = sizeof report;
  const int32_t ok = WkLoadFileWith(path.c_str(), &s, &sheet, error, sizeof error, &report);
  if (ok != 1) {
    if (ok != 0 || sheet != 0) std::abort();
    CheckText(error, sizeof error);
    if (std::strchr(error, '\n') != nullptr) std::abort();  // one line
    return;
  }
  if (sheet == 0 || report.textsCut < 0) std::abort();
  const int32_t columns = WkSheetColumns(sheet), rows = WkSheetRows(sheet);
  if (columns < 1 || rows < 0) std::abort();
  ReadEveryCell(sheet, columns, rows);
  WkDestroySheet(sheet);
}

// The parts of the bytes between NUL bytes (which no XML holds).
inline std::vector<std::string_view> Split(std::string_view bytes) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = bytes.find('\0');
    parts.push_back(bytes.substr(0, at));
    if (at == std::string_view::npos) return parts;
    bytes.remove_prefix(at + 1);
  }
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
}

}  // namespace gs_fuzz

#endif
