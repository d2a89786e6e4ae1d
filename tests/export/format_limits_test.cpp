// Long texts and characters a code page lacks from a worksheet through the plug-in and the
// real engine into every format: kept whole where the format holds them, else cut to the
// format's own limit and noted; in strict mode the export fails with the engine's message and
// writes nothing. And the record limit, with which every format writes its names alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tblw.h"
#include "export/gridsend.h"
#include "fuzz/format_checks.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"
#include "tests/support/engine_notes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/export_run_support.h"
#include "tests/xls/xls_test_support.h"
#include "wkgrid/wkgrid.h"

namespace fs = std::filesystem;

namespace {

struct Type {
  const char* type;  // as the host names it
  int32_t code;
  char delimiter;
  size_t cutAt;   // 0: texts are kept whole
  bool dosPage;   // texts in a DOS code page, which has no '€'
};
const Type kTypes[] = {
    {"csv", 18, ',', 0, false},   {"tab", 18, '\t', 0, false}, {"txt", 18, '\t', 0, false},
    {"xls", 7, 0, 0, false},      {"db", 10, 0, 255, true},    {"db2", 5, 0, 254, true},
    {"db3", 6, 0, 254, true},     {"wks", 0, 0, 239, true},    {"wq1", 11, 0, 254, true},
    {"wrk", 15, 0, 239, true},
};

std::vector<std::string>& boxes = ShownBoxes();

class FormatLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    GsSetMessageBoxHandler(CatchBox, nullptr);
    window_ = GsCreateWindow();
    dir_ = FreshTestFolder("gridsend_format_limits_");
    // 300 bytes, 40,000 bytes (the worksheet keeps 32,767 of them), a euro sign, a number.
    sheet_ = WkCreateSheet(4, 2);
    const char* titles[] = {"Short", "Long", "Euro", "Count"};
    for (int32_t c = 1; c <= 4; ++c) WkSetTitle(sheet_, c, titles[c - 1]);
    for (int32_t r = 1; r <= 2; ++r) {
      WkSetText(sheet_, 1, r, 1, std::string(300, 'p').c_str());
      WkSetText(sheet_, 2, r, 1, std::string(40000, 'q').c_str());
      WkSetText(sheet_, 3, r, 1, r == 1 ? "5 \xE2\x82\xAC" : "\xE2\x82\xAC\xE2\x82\xAC");
      WkSetNumber(sheet_, 4, r, r, 0, 0, nullptr);
    }
  }
  void TearDown() override {
    TBW_SetStrict(0);
    TBW_SetRecordLimit(-1);
    WkDestroySheet(sheet_);
    GsDestroyWindow(window_);
    GsSetMessageBoxHandler(nullptr, nullptr);
    fs::remove_all(dir_);
  }
  uint16_t Export(GsSheet sheet, const fs::path& out, const char* type) {
    boxes.clear();
    return _ExportData(1, 1, window_, sheet, 1, 1, WkSheetColumns(sheet), WkSheetRows(sheet),
                       out.c_str(), type, 0, 0, 0);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }
  uintptr_t window_ = 0;
  GsSheet sheet_ = 0;
  fs::path dir_;
};

TEST_F(FormatLimits, LongTextsAreWholeWhereTheFormatHoldsThemElseCutAndNoted) {
  for (const Type& t : kTypes) {
    SCOPED_TRACE(t.type);
    const fs::path out = dir_ / (std::string("out.") + t.type);
    ASSERT_EQ(Export(sheet_, out, t.type), 1) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty());
    const std::string file = ReadAll(out);
    EXPECT_EQ(gs_checks::CheckByFormat(t.code, file, t.delimiter, {4, 2}), "");
    const bool cuts = t.cutAt != 0;
    if (t.code == 7) {  // xls splits a long string over records: read from its string table
      const auto records = xlstest::SplitRecords(xlstest::ReadCfbStream(file, u"Workbook"));
      const auto sst = std::find_if(records.begin(), records.end(),
                                    [](const xlstest::Record& r) { return r.id == 0x00FC; });
      ASSERT_NE(sst, records.end());
      uint32_t total = 0, unique = 0;
      const std::vector<std::u16string> strings = xlstest::ReadSst(
          records, static_cast<size_t>(sst - records.begin()), &total, &unique);
      for (const std::u16string& kept : {std::u16string(300, u'p'),
                                         std::u16string(WK_MAX_TEXT_BYTES, u'q')}) {
        EXPECT_NE(std::find(strings.begin(), strings.end(), kept), strings.end())
            << kept.size() << " characters kept whole";
      }
    } else {
      EXPECT_EQ(LongestRun(file, 'p'), cuts ? t.cutAt : 300u);
      EXPECT_EQ(LongestRun(file, 'q'), cuts ? t.cutAt : static_cast<size_t>(WK_MAX_TEXT_BYTES));
    }
    ASSERT_EQ(TBW_GetLastNotes(0, nullptr, nullptr, nullptr), 4);
    for (int32_t column : {0, 1}) {
      const Note n = LastNote(column);
      EXPECT_EQ(n.textsCut, cuts ? 2 : 0) << "column " << column;
      EXPECT_EQ(n.cutTo, cuts ? static_cast<int32_t>(t.cutAt) : 0) << "column " << column;
      EXPECT_EQ(n.charsReplaced, 0) << "column " << column;
    }
    EXPECT_EQ(LastNote(2).charsReplaced, t.dosPage ? 3 : 0);
    EXPECT_EQ(LastNote(2).textsCut, 0);
    EXPECT_EQ(LastNote(3).textsCut, 0);
  }
}

TEST_F(FormatLimits, StrictFailsWithTheEnginesMessageAndWritesNothing) {
  for (const Type& t : kTypes) {
    SCOPED_TRACE(t.type);
    const fs::path out = dir_ / (std::string("out.") + t.type);
    TBW_SetStrict(1);
    const uint16_t result = Export(sheet_, out, t.type);
    TBW_SetStrict(0);
    if (t.cutAt == 0) {
      EXPECT_EQ(result, 1) << "nothing to change: strict changes nothing";
      fs::remove(out);
      continue;
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "a text is too long for the output format: column Short, record 1: "
                        "300 bytes, at most " + std::to_string(t.cutAt) + "\n");
    EXPECT_TRUE(Entries().empty());
  }
  // A worksheet of the euro signs alone fails on them.
  GsSheet euro = WkCreateSheet(1, 1);
  WkSetTitle(euro, 1, "Euro");
  WkSetText(euro, 1, 1, 1, "5 \xE2\x82\xAC");
  TBW_SetStrict(1);
  const uint16_t result = Export(euro, dir_ / "euro.dbf", "db3");
  TBW_SetStrict(0);
  WkDestroySheet(euro);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "a character cannot be held by the output format's code page: column Euro, "
                      "record 1: U+20AC is not in code page 850\n");
  EXPECT_TRUE(Entries().empty());
}

// The plug-in always hands over the rows of its range; a host that wants the names alone
// gives a row of empty cells and the limit 0.
TEST_F(FormatLimits, WithTheLimitZeroEveryFormatWritesItsNamesAndNoRecord) {
  GsSheet titles = WkCreateSheet(3, 1);
  WkSetTitle(titles, 1, "Name");
  WkSetTitle(titles, 2, "Amount");
  WkSetTitle(titles, 3, "When");
  for (const Type& t : kTypes) {
    SCOPED_TRACE(t.type);
    const fs::path out = dir_ / (std::string("names.") + t.type);
    ASSERT_EQ(TBW_SetRecordLimit(0), 0);
    const uint16_t result = Export(titles, out, t.type);
    TBW_SetRecordLimit(-1);
    ASSERT_EQ(result, 1) << (boxes.empty() ? "" : boxes[0]);
    const std::string file = ReadAll(out);
    EXPECT_EQ(gs_checks::CheckByFormat(t.code, file, t.delimiter, {3, 0}), "");
    if (t.code == 18) {
      EXPECT_EQ(file, std::string("Name") + t.delimiter + "Amount" + t.delimiter + "When\r\n");
    }
  }
  WkDestroySheet(titles);
}

}  // namespace
