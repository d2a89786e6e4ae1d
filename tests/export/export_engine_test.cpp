// The export run with the real engine: its messages reach the user, and a run that fails
// while writing leaves the user's file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/gridsend.h"
#include "export/host_calls.h"
#include "outside/engine.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"
#include "tests/support/file_bytes.h"
#include "tests/support/export_run_support.h"
#include "tests/xls/xls_test_support.h"
#include "wkgrid/wkgrid.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& boxes = ShownBoxes();

class ExportWithEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    GsSetMessageBoxHandler(CatchBox, nullptr);
    window_ = GsCreateWindow();
    dir_ = FreshTestFolder("gridsend_export_engine_");
    MakeSheet();
  }
  void MakeSheet() {
    WkDestroySheet(sheet_);
    sheet_ = WkCreateSheet(2, 2);
    WkSetTitle(sheet_, 1, "Name");
    WkSetTitle(sheet_, 2, "Qty");
    WkSetText(sheet_, 1, 1, 1, "a");
    WkSetText(sheet_, 1, 2, 1, "b");
    WkSetNumber(sheet_, 2, 1, 1.0, 0, 0, "1");
    WkSetNumber(sheet_, 2, 2, 2.0, 0, 0, "2");
  }
  void TearDown() override {
    WkDestroySheet(sheet_);
    GsDestroyWindow(window_);
    GsSetMessageBoxHandler(nullptr, nullptr);
    fs::remove_all(dir_);
  }
  uint16_t Export(const fs::path& out, const char* type) {
    return _ExportData(1, 1, window_, sheet_, 1, 1, 2, 2, out.c_str(), type, 0, 0, 0);
  }
  uintptr_t window_ = 0;
  GsSheet sheet_ = 0;
  fs::path dir_;
};

TEST_F(ExportWithEngine, WritesTheRange) {
  const fs::path out = dir_ / "out.csv";
  ASSERT_EQ(Export(out, "csv"), 1);
  EXPECT_TRUE(boxes.empty());
  const std::string text = ReadAll(out);
  EXPECT_NE(text.find("Name"), std::string::npos) << text;
  EXPECT_NE(text.find("a,1"), std::string::npos) << text;
  EXPECT_NE(text.find("b,2"), std::string::npos) << text;
}

TEST_F(ExportWithEngine, OutputInMissingFolderShowsTheEnginesMessage) {
  const fs::path out = dir_ / "no such folder" / "out.xls";
  // What the engine says of this path, asked directly.
  const GsEnvironment h = TBW_OpenEnvironment();
  ASSERT_GE(h, 0);
  ASSERT_EQ(TBW_InitUserDict(h, 1), 0);
  TBW_AddUserVar(h, 0, "x", 1, 0, 15);
  ASSERT_LT(TBW_OpenOutFile(h, 7, out.c_str()), 0);
  const std::string engineText = TBW_GetErrorMsg(h);
  TBW_CloseEnvironment(h);
  ASSERT_FALSE(engineText.empty());

  EXPECT_EQ(Export(out, "xls"), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], engineText + "\n");
  EXPECT_FALSE(fs::exists(out.parent_path()));
}

TEST_F(ExportWithEngine, UnreadableCellLeavesTheUsersFileAsItWas) {
  // Column 1 is settled as text by row 1, so the typing never meets the bad cells; each
  // case fails at another point of the record loop.
  const struct {
    int column, row;
  } failures[] = {{1, 2}, {2, 2}};
  for (const auto& f : failures) {
    const fs::path out = dir_ / "keep.csv";
    { std::ofstream(out) << "the user's data\n"; }
    WkSetText(sheet_, 2, 1, 1, "t");  // column 2 settled by row 1 too
    WkSetReadFailure(sheet_, f.column, f.row);
    boxes.clear();
    EXPECT_EQ(Export(out, "csv"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error reading data.");
    EXPECT_EQ(ReadAll(out), "the user's data\n") << "cell " << f.column << "," << f.row;
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path());
    EXPECT_EQ(left, std::vector<fs::path>{out}) << "no temporary file stays behind";
    MakeSheet();  // the next case starts from a readable sheet
  }
}

// Our own worksheet library and engine: an error cell, and a formula whose value is one, cross
// the plug-in as errors (BOOLERR error cells in xls, the error's text elsewhere), while a text
// that reads like an error stays a text.
TEST_F(ExportWithEngine, ErrorCellsCrossAsErrors) {
  WkDestroySheet(sheet_);
  sheet_ = WkCreateSheet(2, 2);
  WkSetTitle(sheet_, 1, "Name");
  WkSetTitle(sheet_, 2, "Err");
  WkSetText(sheet_, 1, 1, 1, "a");
  WkSetText(sheet_, 1, 2, 1, "#N/A");
  WkSetOther(sheet_, 2, 1, WK_KIND_ERROR, "#DIV/0!");
  WkFormula f{};
  f.valueKind = WK_KIND_ERROR;
  f.text = "#N/A";
  WkSetFormula(sheet_, 2, 2, &f);

  const fs::path xls = dir_ / "out.xls";
  ASSERT_EQ(Export(xls, "xls"), 1);
  std::vector<std::string> cells;
  for (const xlstest::Record& r :
       xlstest::SplitRecords(xlstest::ReadCfbStream(ReadAll(xls), u"Workbook"))) {
    if (r.id == 0x0205)  // BOOLERR: row, column, code, 1 for an error
      cells.push_back(std::to_string(r.data[0]) + "," + std::to_string(r.data[2]) + " error " +
                      std::to_string(r.data[6]) + "/" + std::to_string(r.data[7]));
    if (r.id == 0x00FD && r.data[0] != 0)  // LABELSST below the names
      cells.push_back(std::to_string(r.data[0]) + "," + std::to_string(r.data[2]) + " text");
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"1,0 text", "1,1 error 7/1", "2,0 text",
                                             "2,1 error 42/1"}));

  const fs::path dbf = dir_ / "out.dbf";
  ASSERT_EQ(Export(dbf, "db3"), 1);
  const std::string table = ReadAll(dbf);
  EXPECT_NE(table.find("#DIV/0!"), std::string::npos);
  EXPECT_NE(table.find("#N/A"), std::string::npos);
}

// A host without a message box takes the run's message as text: the box is not shown and no
// beep is given for it, and the next plain export shows its boxes again.
TEST_F(ExportWithEngine, TheMessageHandedBackInPlaceOfTheBox) {
  static int beeps = 0;
  beeps = 0;
  GsSetBeepHandler([](void*, uint32_t) { ++beeps; }, nullptr);
  struct Case {
    const char* name;
    fs::path out;
    const char* type;
    uint16_t written;
    std::string message;
  } cases[] = {
      {"written", dir_ / "ok.csv", "csv", 1, ""},
      {"engine failure", dir_ / "missing" / "out.csv", "csv", 0,
       "cannot create the output file: " + (dir_ / "missing" / "out.csv").string()},
      {"unsupported type", dir_ / "out.foo", "foo", 0, "Unsupported file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char message[512];
    std::memset(message, 'x', sizeof message);
    EXPECT_EQ(GsExportDataMessage(window_, sheet_, 1, 1, 2, 2, c.out.c_str(), c.type, message,
                                  sizeof message),
              c.written);
    EXPECT_EQ(std::string(message).rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(std::string(message).find('\n'), std::string::npos);
    if (c.message.empty()) {
      EXPECT_STREQ(message, "");
    }
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(ReadAll(dir_ / "ok.csv"), "Name,Qty\r\na,1\r\nb,2\r\n");

  // A small buffer gets the start of the text, NUL-terminated; none is written into at all.
  char small[8];
  EXPECT_EQ(GsExportDataMessage(window_, sheet_, 1, 1, 2, 2, "x.foo", "foo", small, sizeof small),
            0);
  EXPECT_STREQ(small, "Unsuppo");
  EXPECT_EQ(GsExportDataMessage(window_, sheet_, 1, 1, 2, 2, "x.foo", "foo", nullptr, 0), 0);
  EXPECT_TRUE(boxes.empty());

  EXPECT_EQ(Export(dir_ / "out.foo", "foo"), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Unsupported file format"});
  // The Gs name of _ExportData is the same call.
  EXPECT_EQ(GsExportData(1, 1, window_, sheet_, 1, 1, 2, 2, (dir_ / "gs.csv").c_str(), "csv", 0,
                         0, 0),
            1);
  EXPECT_EQ(ReadAll(dir_ / "gs.csv"), ReadAll(dir_ / "ok.csv"));
  GsSetBeepHandler(nullptr, nullptr);
}

}  // namespace
