// The file loader reads in blocks and takes runs of plain bytes at once; the buffer loader
// sees the whole text in one piece. Both must give the same worksheet whatever falls on a
// block boundary: a delimiter, a quote, a doubled quote, a CR of a CRLF, a multi-byte
// character, or the cut of a field longer than WK_MAX_TEXT_BYTES.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "wkgrid/wkgrid.h"
#include "tests/wkgrid/shown_cell.h"

namespace {

// Rows whose fields shift every kind of byte across the 64 KiB read blocks: the lengths
// cycle through primes, so each boundary lands somewhere else in the pattern.
std::string Text() {
  const std::string pieces[] = {
      "12.5", "\"a,b\"", "\"say \"\"hi\"\"\"", "2000-01-31", "2000-01-31 12:30:05.250",
      "08:15", "caf\xC3\xA9 \xE2\x82\xAC", "\"two\r\nlines\"", "", "-3e4",
  };
  std::string text = "n,p,q\r\n";
  for (int row = 0; text.size() < 3 * 65536 + 1000; ++row) {
    const std::string& piece = pieces[row % 10];
    // A long field of plain bytes or of two-byte characters, now and then one cut at
    // WK_MAX_TEXT_BYTES when stored.
    const size_t length = row % 40 == 9 ? WK_MAX_TEXT_BYTES + 1 + static_cast<size_t>(row % 7)
                                        : static_cast<size_t>((row * 37) % 301);
    std::string filler = row % 3 == 0 ? std::string(length, 'x') : std::string();
    for (size_t i = 0; row % 3 == 1 && i < length / 2; ++i) filler += "\xC3\xBC";
    text += std::to_string(row) + "," + piece + "," + filler + (row % 2 ? "\n" : "\r\n");
  }
  return text;
}

TEST(LoaderBlocks, AFileReadInBlocksLoadsAsTheSameTextInOnePiece) {
  const std::string text = Text();
  const auto path = std::filesystem::temp_directory_path() /
                    ("gs_loader_blocks_" + std::to_string(getpid()) + ".csv");
  std::ofstream(path, std::ios::binary) << text;

  GsSheet fromFile = 0, fromBuffer = 0;
  char error[256] = "";
  ASSERT_EQ(WkLoadFile(path.c_str(), nullptr, &fromFile, error, sizeof error), 1) << error;
  ASSERT_EQ(WkLoadBuffer(text.data(), text.size(), nullptr, &fromBuffer, error, sizeof error), 1)
      << error;
  std::filesystem::remove(path);

  ASSERT_EQ(WkSheetRows(fromFile), WkSheetRows(fromBuffer));
  ASSERT_EQ(WkSheetColumns(fromFile), 3);
  ASSERT_EQ(WkSheetColumns(fromBuffer), 3);
  for (int32_t row = 1; row <= WkSheetRows(fromFile); ++row) {
    for (int32_t column = 1; column <= 3; ++column) {
      ASSERT_EQ(At(fromFile, column, row), At(fromBuffer, column, row))
          << "column " << column << ", row " << row;
    }
  }
  // The pattern holds what it should: the long fields are cut, the quoted ones unquoted.
  EXPECT_EQ(At(fromFile, 2, 3).text, "say \"hi\"");
  EXPECT_EQ(At(fromFile, 2, 8).text, "two\r\nlines");
  EXPECT_EQ(At(fromFile, 1, WkSheetRows(fromFile)).number, WkSheetRows(fromFile) - 1);
  bool sawCut = false;
  for (int32_t row = 1; row <= WkSheetRows(fromFile); ++row) {
    const size_t n = At(fromFile, 3, row).text.size();
    EXPECT_LE(n, static_cast<size_t>(WK_MAX_TEXT_BYTES));
    sawCut = sawCut || n >= WK_MAX_TEXT_BYTES - 1;
  }
  EXPECT_TRUE(sawCut);
  WkDestroySheet(fromFile);
  WkDestroySheet(fromBuffer);
}

}  // namespace
