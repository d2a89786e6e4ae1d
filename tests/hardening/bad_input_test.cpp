// Bad input of every kind through the worksheet loader and the export run: files that are not
// text, texts and titles at and past the library's 32,767 bytes and the engine's 255-byte
// names, paths that cannot be written, ranges outside
// the worksheet and the entry checks. Each has one clear outcome: a loader error, a run that
// returns 0 with a message (or silently where the run is meant to be silent), or a sound file.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "export/gridsend.h"
#include "export_host.h"
#include "fuzz/format_checks.h"
#include "wkgrid/wkgrid.h"

namespace hardening {
namespace {

struct Loaded {
  int32_t ok = 0;
  GsSheet sheet = 0;
  std::string error;
};

Loaded Load(const std::string& bytes, int32_t delimiter = ',') {
  Loaded l;
  WkLoadOptions options{1, delimiter};
  char error[200] = "unset";
  l.ok = WkLoadBuffer(bytes.data(), bytes.size(), &options, &l.sheet, error, sizeof error);
  l.error = error;
  return l;
}

// Every file type: the run returns 1 with a sound file, or 0 with one message and no file.
void ExportEveryType(Host& host, const ScratchDir& dir, GsSheet sheet, const char* what) {
  for (const FileType& t : kFileTypes) {
    SCOPED_TRACE(std::string(what) + " as " + t.type);
    const fs::path out = dir / (std::string("out.") + t.ext);
    const RunOutcome r = host.Export(sheet, out, t.type);
    if (r.result == 1) {
      EXPECT_EQ(r.boxes.size(), static_cast<size_t>(r.questions));
      const gs_checks::Shape shape{static_cast<size_t>(WkSheetColumns(sheet)),
                                   static_cast<size_t>(WkSheetRows(sheet))};
      EXPECT_EQ(gs_checks::CheckByFormat(t.formatCode, ReadAll(out), t.delimiter, shape), "");
      fs::remove(out);
    } else {
      EXPECT_EQ(r.result, 0);
      ASSERT_EQ(r.boxes.size(), static_cast<size_t>(r.questions) + 1);
      EXPECT_FALSE(r.boxes.back().empty());
      EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_TRUE(dir.entries().empty());
  }
}

TEST(BadWorksheetFiles, WhatIsNotTextIsRefusedWithTheLine) {
  const struct {
    const char* what;
    std::string bytes;
    const char* error;  // a part of the loader's message
  } cases[] = {
      {"a NUL byte", std::string("a,b\r\n1,\0\r\n", 10), "NUL byte"},
      {"binary bytes", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), "NUL byte"},
      {"an unbalanced quote", "a,b\n1,\"never closed\n2,3\n", "not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded l = Load(c.bytes);
    EXPECT_EQ(l.ok, 0);
    EXPECT_EQ(l.sheet, 0u);
    EXPECT_NE(l.error.find(c.error), std::string::npos) << l.error;
    EXPECT_TRUE(gs_checks::IsUtf8(l.error));
  }
}

TEST(BadWorksheetFiles, OddButReadableFilesLoadAndExportEverywhere) {
  std::string tenMegabytes = "big,small\n\"";
  tenMegabytes.append(10u << 20, 'y');
  tenMegabytes += "\",1\n";
  const struct {
    const char* what;
    std::string bytes;
    int32_t columns, rows;
  } cases[] = {
      {"invalid UTF-8", "na\xFFme,\xC3\n\xE2\x82,\xED\xA0\x80\xF8\n", 2, 1},
      {"ragged rows", "a,b,c\n1\n1,2,3,4,5\n\n", 5, 3},
      {"a 10 MB line", tenMegabytes, 2, 1},
      {"a quote inside an unquoted field", "a,b\nx\"y,\"z\"\"\"\n", 2, 1},
  };
  Host host;
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded l = Load(c.bytes);
    ASSERT_EQ(l.ok, 1) << l.error;
    EXPECT_EQ(WkSheetColumns(l.sheet), c.columns);
    EXPECT_EQ(WkSheetRows(l.sheet), c.rows);
    std::vector<char> buffer(WK_MAX_TEXT_BYTES + 1);
    char* const text = buffer.data();
    for (int32_t col = 1; col <= c.columns; ++col) {
      GetColumnTitle(l.sheet, col, text);
      EXPECT_TRUE(gs_checks::IsUtf8(text)) << text;
      for (int32_t row = 1; row <= c.rows; ++row) {
        CellRecord cell;
        ASSERT_EQ(ReadCell(l.sheet, &cell, col, row, 1, 0), 0);
        GetCellText(&cell, text);
        EXPECT_TRUE(gs_checks::IsUtf8(text)) << text;
      }
    }
    ExportEveryType(host, dir, l.sheet, c.what);
    WkDestroySheet(l.sheet);
  }
}

// 'é' is two bytes: "a" and 16,383 of them end at byte 32,767 inside the last 'é' when the
// text is 32,768 bytes long; 127 of them end inside one at byte 255, the engine's longest name.
TEST(LongTexts, TitlesAndTextsAtAndPastTheLimitExportEverywhere) {
  std::string accented = "a";
  for (int i = 0; i < 20000; ++i) accented += "\xC3\xA9";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"255 bytes", std::string(255, 't')},
      {"256 bytes", std::string(256, 't')},
      {"a two-byte character across byte 255", accented.substr(0, 256)},
      {"32,767 bytes", std::string(32767, 't')},
      {"40,000 bytes", std::string(40000, 't')},
      {"a two-byte character across byte 32,767", accented.substr(0, 32768)},
      {"40,001 bytes of two-byte characters", accented},
  };
  Host host;
  ScratchDir dir;
  std::vector<char> buffer(WK_MAX_TEXT_BYTES + 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GsSheet sheet = WkCreateSheet(2, 2);
    ASSERT_EQ(WkSetTitle(sheet, 1, c.text.c_str()), 1);
    ASSERT_EQ(WkSetTitle(sheet, 2, ("x" + c.text).c_str()), 1);
    for (int32_t row = 1; row <= 2; ++row) {
      WkSetText(sheet, 1, row, 1, c.text.c_str());
      WkSetNumber(sheet, 2, row, row, 0, 0, c.text.c_str());
    }
    const int32_t n = GetColumnTitle(sheet, 1, buffer.data());
    EXPECT_LE(n, WK_MAX_TEXT_BYTES);
    const std::string title = buffer.data();
    EXPECT_TRUE(gs_checks::IsUtf8(title));
    CellRecord cell;
    ASSERT_EQ(ReadCell(sheet, &cell, 1, 1, 1, 0), 0);
    GetCellText(&cell, buffer.data());
    const std::string kept = buffer.data();
    EXPECT_EQ(kept, title) << "titles and texts are kept alike";
    ExportEveryType(host, dir, sheet, c.what);

    // The delimited file holds the name cut to 255 bytes on a character boundary, and the text
    // as the worksheet keeps it, whole.
    const fs::path csv = dir / "long.csv";
    ASSERT_EQ(host.Export(sheet, csv, "csv").result, 1);
    const std::string written = ReadAll(csv);
    EXPECT_TRUE(gs_checks::IsUtf8(written));
    const size_t nameEnd = written.find(',');
    ASSERT_NE(nameEnd, std::string::npos);
    EXPECT_LE(nameEnd, 255u);
    EXPECT_EQ(title.substr(0, nameEnd), written.substr(0, nameEnd));
    EXPECT_GE(nameEnd, std::min<size_t>(title.size(), 254)) << "at most one character less";
    EXPECT_NE(written.find("\r\n" + kept + "," + kept + "\r\n"), std::string::npos);
    fs::remove(csv);
    WkDestroySheet(sheet);
  }
}

TEST(OutputPaths, PathsThatCannotBeWrittenFailWithTheEnginesText) {
  Host host;
  ScratchDir dir;
  GsSheet sheet = MakeMixedSheet(3, 5);
  const fs::path aFile = dir / "plain";
  WriteAll(aFile, "not a directory");
  const fs::path aDirectory = dir / "folder";
  fs::create_directory(aDirectory);
  WriteAll(aDirectory / "inside", "kept");
  const struct {
    const char* what;
    fs::path path;
    const char* message;  // how the engine's text begins
  } cases[] = {
      {"a directory that holds a file", aDirectory, "cannot create the output file: "},
      {"a path under a file", aFile / "out.csv", "cannot create the output file: "},
      {"a directory that does not exist", dir / "missing" / "out.csv",
       "cannot create the output file: "},
  };
  for (const FileType& t : kFileTypes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " as " + t.type);
      const RunOutcome r = host.Export(sheet, c.path, t.type);
      EXPECT_EQ(r.result, 0);
      ASSERT_EQ(r.boxes.size(), 1u);
      EXPECT_EQ(r.boxes[0].rfind(c.message, 0), 0u) << r.boxes[0];
      EXPECT_EQ(r.boxes[0].back(), '\n');
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "plain"}));
      EXPECT_EQ(ReadAll(aDirectory / "inside"), "kept");
      EXPECT_EQ(ReadAll(aFile), "not a directory");
    }
  }
  WkDestroySheet(sheet);
}

TEST(Ranges, RangesOutsideTheWorksheetEndTheRunSilently) {
  Host host;
  ScratchDir dir;
  GsSheet sheet = MakeMixedSheet(3, 5);
  const fs::path out = dir / "out.csv";
  const struct {
    const char* what;
    int32_t c1, r1, c2, r2;
  } cases[] = {
      {"far below", 1, 1000000, 3, 1000005},
      {"far to the right", 70000, 1, 70001, 3},
      {"one row past the end", 1, 1, 3, 4},
      {"negative corners", -5, -5, -1, -1},
      {"the whole 32-bit plane", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
  };
  for (const FileType& t : kFileTypes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " as " + t.type);
      const RunOutcome r = host.ExportRange(sheet, c.c1, c.r1, c.c2, c.r2,
                                            (dir / (std::string("out.") + t.ext)).c_str(), t.type);
      // The typing cannot read a cell: the run ends silently and writes nothing.
      EXPECT_EQ(r.result, 0);
      EXPECT_TRUE(r.boxes.empty());
      EXPECT_TRUE(dir.entries().empty());
    }
  }
  (void)out;
  WkDestroySheet(sheet);
}

TEST(EntryChecks, EveryFailedCheckReturnsZeroAndDoesNothing) {
  Host host;
  ScratchDir dir;
  GsSheet sheet = MakeMixedSheet(2, 1);
  const std::string out = (dir / "out.csv").string();
  const GsWindow w = host.window();
  const struct {
    const char* what;
    uint32_t a1, a2;
    GsWindow window;
    GsSheet sheet;
    const char* path;
  } cases[] = {
      {"argument 1 zero", 0, 1, w, sheet, out.c_str()},
      {"argument 2 zero", 1, 0, w, sheet, out.c_str()},
      {"no window", 1, 1, 0, sheet, out.c_str()},
      {"a window that was never issued", 1, 1, 0xFFFF, sheet, out.c_str()},
      {"no worksheet", 1, 1, w, 0, out.c_str()},
      {"a null path", 1, 1, w, sheet, nullptr},
      {"an empty path", 1, 1, w, sheet, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(_ExportData(c.a1, c.a2, c.window, c.sheet, 1, 1, 3, 2, c.path, "csv", 0, 0, 0), 0);
    EXPECT_TRUE(dir.entries().empty());
  }
  // A worksheet handle that names nothing gets past the entry checks but reads no cell.
  const RunOutcome r = host.ExportRange(0x7FFF1234, 1, 1, 1, 1, out.c_str(), "csv");
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.boxes.empty());
  // A null file type is unsupported, with its own box.
  const RunOutcome n = host.ExportRange(sheet, 1, 1, 3, 2, out.c_str(), nullptr);
  EXPECT_EQ(n.result, 0);
  EXPECT_EQ(n.boxes, std::vector<std::string>{"Unsupported file format"});
  EXPECT_TRUE(dir.entries().empty());
  WkDestroySheet(sheet);
}

}  // namespace
}  // namespace hardening
