// The host side of an export for the hardening suites: a window, message boxes captured and
// the date question answered, a scratch directory, one call of _ExportData, and the
// worksheets the suites export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/abi.h"
#include "tests/support/file_bytes.h"

namespace hardening {

namespace fs = std::filesystem;

// One output format as a host names it.
struct FileType {
  const char* type;  // the file-type text of _ExportData
  const char* ext;
  int32_t formatCode;
  char delimiter;  // delimited text only
};
extern const std::vector<FileType> kFileTypes;

using ::ReadAll;  // tests/support/file_bytes.h
void WriteAll(const fs::path& p, const std::string& bytes);

// A directory of its own, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  std::vector<std::string> entries() const;  // sorted names

 private:
  fs::path path_;
};

// The outcome of one run: the result and every box shown (texts in order).
struct RunOutcome {
  uint16_t result = 0;
  std::vector<std::string> boxes;
  int questions = 0;  // Yes/No boxes among them
};

// Installs the box handler for its lifetime; the date question is answered Yes.
class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  GsWindow window() const { return window_; }
  // The whole sheet, from (1, 1) to its last cell.
  RunOutcome Export(GsSheet sheet, const fs::path& out, const char* type);
  RunOutcome ExportRange(GsSheet sheet, int32_t c1, int32_t r1, int32_t c2, int32_t r2,
                         const char* path, const char* type);

 private:
  GsWindow window_ = 0;
};

// A worksheet with a cell of every kind in three columns (text, number, date with a time)
// and rows rows, with a text of textBytes in column 1 of every row; destroyed by the owner.
GsSheet MakeMixedSheet(int32_t rows, size_t textBytes);

}  // namespace hardening
