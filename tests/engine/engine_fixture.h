// A scratch directory per test and the calling order of one export through the C interface.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tblw.h"
#include "tests/support/file_bytes.h"

namespace tblw::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("tblw-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The names of the directory's entries, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

using ::ReadAll;

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The outcome of one export driven as the plug-in drives it: the first negative result and
// the environment's message at that point.
struct ExportOutcome {
  int32_t code = 0;
  std::string message;
};

// Two text variables, "id" and "text", and rows records of (row number, text), as csv.
inline ExportOutcome ExportRows(const std::string& path, int rows, const std::string& text) {
  ExportOutcome out;
  const int32_t h = TBW_OpenEnvironment();
  if (h < 0) return {h, TBW_GetErrorMsg(h)};
  auto failed = [&](int32_t r) {
    if (r < 0 && out.code == 0) {
      out.code = r;
      out.message = TBW_GetErrorMsg(h);
    }
    return r < 0;
  };
  TBW_TxtDelimiter(h, ',');
  TBW_TxtWriteSchema(h, 0);
  TBW_TxtQuoteChar(h, 0);
  TBW_InitUserDict(h, 2);
  if (!failed(TBW_AddUserVar(h, 0, "id", 2, 255, 0)) &&
      !failed(TBW_AddUserVar(h, 1, "text", 2, 255, 0)) && !failed(TBW_OpenOutFile(h, 18, path.c_str()))) {
    bool ok = true;
    for (int i = 0; i < rows && ok; ++i) {
      TBW_SetVarString(h, 0, std::to_string(i).c_str());
      TBW_SetVarString(h, 1, text.c_str());
      ok = !failed(TBW_WriteRecord(h));
    }
    failed(TBW_CloseFiles(h));
  }
  TBW_CloseEnvironment(h);
  return out;
}

inline std::string ExpectedRows(int rows, const std::string& text) {
  std::string s = "id,text\r\n";
  for (int i = 0; i < rows; ++i) s += std::to_string(i) + "," + text + "\r\n";
  return s;
}

}  // namespace tblw::testing
