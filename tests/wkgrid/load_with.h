// Loading a worksheet file with WkLoadFileWith and reading its cells back through the
// library's own read functions, for the suites of the loader's input side. The suites link the
// library's objects, so that they can turn its tuning knobs.
#ifndef GRIDSEND_TESTS_WKGRID_LOAD_WITH_H
#define GRIDSEND_TESTS_WKGRID_LOAD_WITH_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "wkgrid/input_spool.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/wkgrid.h"

struct Loaded {
  GsSheet sheet = 0;
  std::string error;
  WkLoadReport report{};
  Loaded() = default;
  Loaded(const Loaded&) = delete;
  ~Loaded() { WkDestroySheet(sheet); }
};

inline WkLoadSettings Settings() {
  WkLoadSettings s{};
  s.size = sizeof s;
  return s;
}

inline void LoadPath(Loaded& out, const std::string& path, const WkLoadSettings& settings) {
  char error[512] = "";
  out.report = WkLoadReport{};
  out.report.size = sizeof out.report;
  const int32_t ok = WkLoadFileWith(path.c_str(), &settings, &out.sheet, error, sizeof error,
                                    &out.report);
  out.error = error;
  EXPECT_EQ(ok != 0, out.sheet != 0);
}

inline bool Read(GsSheet sheet, int32_t column, int32_t row, CellRecord& record) {
  const bool ok = ReadCell(sheet, &record, column, row, 1, 0) == 0;
  EXPECT_TRUE(ok) << "cell " << column << "," << row;
  return ok;
}

// GetCellText of the cell.
inline std::string Text(GsSheet sheet, int32_t column, int32_t row) {
  CellRecord record;
  if (!Read(sheet, column, row, record)) return {};
  std::vector<char> buffer(WK_MAX_TEXT_BYTES + 1);
  GetCellText(&record, buffer.data());
  return buffer.data();
}

// FormatCellText of the cell.
inline std::string Shown(GsSheet sheet, int32_t column, int32_t row) {
  CellRecord record;
  if (!Read(sheet, column, row, record)) return {};
  return FormatCellText(1, &record, nullptr, 15, 2);
}

// GetCellNumber of the cell; a cell without a number fails the expectation.
inline double Number(GsSheet sheet, int32_t column, int32_t row) {
  CellRecord record;
  double value = 0;
  if (Read(sheet, column, row, record)) {
    EXPECT_EQ(GetCellNumber(&record, &value), 1) << "no number in " << column << "," << row;
  }
  return value;
}

inline std::string Title(GsSheet sheet, int32_t column) {
  std::vector<char> buffer(WK_MAX_TEXT_BYTES + 1);
  GetColumnTitle(sheet, column, buffer.data());
  return buffer.data();
}

// UTF-16 bytes of a text, little- or big-endian, with or without a byte order mark.
inline std::string Utf16(std::u16string_view text, bool bigEndian, bool mark = true) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  if (mark) put(0xFEFF);
  for (char16_t unit : text) put(unit);
  return bytes;
}

// A directory of the test's own, removed after it.
class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("wkgrid_input_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    wk::TheLoadTuning() = wk::LoadTuning{};
    wk::TheSpoolTuning() = wk::SpoolTuning{};
    std::filesystem::remove_all(dir);
  }
  std::string Write(const std::string& name, std::string_view bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir;
};

#endif
