// The xls limits through the engine's own functions, as the plug-in meets them: the message
// that TBW_GetErrorMsg gives, and no file left in the target's place after a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/tblw.h"
#include "tests/xls/xls_test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory and environment, so target_ names a file that is not there
// until the engine puts it there; finding none after a failure is then a real result.
class XlsEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this must be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/xl-engine-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    target_ = (dir_ / "out.xls").string();
    h_ = TBW_OpenEnvironment();
    ASSERT_GE(h_, 0);
  }
  void TearDown() override {
    // The environment goes first, so the engine is done with its files before their directory is
    // deleted. TearDown also runs when an assertion in SetUp fails.
    TBW_CloseEnvironment(h_);
    fs::remove_all(dir_);
  }
  // Declares V0, V1 and so on, all of one type: 2 is text with width 255 and no decimals, 1 is
  // numeric with width 0 and 15 decimals. A negative result can come from a variable or from
  // opening the file; message() then has the reason.
  int32_t declare(int count, int32_t type) {
    TBW_InitUserDict(h_, count);
    for (int i = 0; i < count; ++i) {
      const std::string name = "V" + std::to_string(i);
      if (TBW_AddUserVar(h_, i, name.c_str(), type, type == 2 ? 255 : 0, type == 2 ? 0 : 15) < 0)
        return -1;
    }
    return TBW_OpenOutFile(h_, 7, target_.c_str());
  }
  std::string message() const { return TBW_GetErrorMsg(h_); }

  fs::path dir_;
  std::string target_;
  int32_t h_ = -1;
};

TEST_F(XlsEngine, PastTheColumnLimit) {
  ASSERT_LT(declare(257, 1), 0);
  EXPECT_NE(message().find("at most 256 columns"), std::string::npos) << message();
  EXPECT_FALSE(fs::exists(target_));
}

TEST_F(XlsEngine, AtTheColumnLimit) {
  ASSERT_GE(declare(256, 1), 0) << message();
  const double v = 1;
  for (int i = 0; i < 256; ++i) TBW_SetVarData(h_, i, &v);
  ASSERT_GE(TBW_WriteRecord(h_), 0) << message();
  ASSERT_GE(TBW_CloseFiles(h_), 0) << message();
  EXPECT_TRUE(fs::exists(target_));
}

TEST_F(XlsEngine, RowLimitOnBothSides) {
  ASSERT_GE(declare(1, 1), 0) << message();
  // Records 0 to 65,534 and the names row fill the 65,536 rows of a sheet, so the next record has
  // no row left.
  for (int r = 0; r < 65535; ++r) {
    const double v = r;
    TBW_SetVarData(h_, 0, &v);
    ASSERT_GE(TBW_WriteRecord(h_), 0) << r << ": " << message();
  }
  const double v = 0;
  TBW_SetVarData(h_, 0, &v);
  EXPECT_LT(TBW_WriteRecord(h_), 0);
  EXPECT_NE(message().find("65,535 records"), std::string::npos) << message();
  // The place is checked only after closing. The writer alone can still finish a complete file at
  // this point (see XlsWriter.RowLimit); through the engine none may remain.
  TBW_CloseFiles(h_);
  EXPECT_FALSE(fs::exists(target_)) << "a failed export leaves no file";
}

TEST_F(XlsEngine, TextLimitOnBothSides) {
  ASSERT_GE(declare(1, 2), 0) << message();
  // The declared width of 255 does not cap an xls text; 32,767 characters do. The message counts
  // records from 1, so the second one written is record 2.
  const std::string longest(32767, 'x');
  TBW_SetVarString(h_, 0, longest.c_str());
  ASSERT_GE(TBW_WriteRecord(h_), 0) << message();
  const std::string tooLong(32768, 'x');
  TBW_SetVarString(h_, 0, tooLong.c_str());
  EXPECT_LT(TBW_WriteRecord(h_), 0);
  EXPECT_NE(message().find("column V0, record 2: 32768 characters"), std::string::npos)
      << message();
}

// Every cell record below the names row: "BOOLERR r,c code error" or "LABELSST r,c index".
std::vector<std::string> CellsOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> cells;
  for (const xlstest::Record& r : xlstest::SplitRecords(xlstest::ReadCfbStream(file, u"Workbook"))) {
    // Both kinds begin with a two-byte row and a two-byte column, and row 0 is the names row. The
    // id is tested first, so data is not indexed in a record that has none, such as EOF.
    if ((r.id != 0x0205 && r.id != 0x00FD) || (r.data[0] == 0 && r.data[1] == 0)) continue;
    const auto u16 = [&](size_t at) { return std::to_string(r.data[at] | r.data[at + 1] << 8); };
    const std::string place = u16(0) + "," + u16(2);
    if (r.id == 0x0205)
      cells.push_back("BOOLERR " + place + " " + std::to_string(r.data[6]) +
                      (r.data[7] == 1 ? " error" : " boolean"));
    if (r.id == 0x00FD) cells.push_back("LABELSST " + place + " " + u16(6));
  }
  return cells;
}

TEST_F(XlsEngine, ErrorCellsAreErrorsWhereXlsHasThemElseTexts) {
  ASSERT_GE(declare(2, 2), 0) << message();
  // The seven BIFF8 errors, a worksheet's error that xls has not, and a text like an error.
  const char* errors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A",
                          "Err:502"};
  // Column 1 takes "#N/A" as a plain text in each row: a text that looks like an error must stay a
  // text.
  for (const char* e : errors) {
    ASSERT_EQ(TBW_SetVarError(h_, 0, e), 0) << message();
    TBW_SetVarString(h_, 1, "#N/A");
    ASSERT_GE(TBW_WriteRecord(h_), 0) << message();
  }
  EXPECT_LT(TBW_SetVarError(h_, 0, nullptr), 0);
  EXPECT_LT(TBW_SetVarError(h_, 2, "#N/A"), 0) << "no variable 2";
  // Only column 0 is set for this ninth record, and the list expects no cell at 9,1: a written
  // record does not pass its values on to the next.
  TBW_SetVarError(h_, 0, "#N/A");
  ASSERT_GE(TBW_WriteRecord(h_), 0) << message();
  ASSERT_GE(TBW_CloseFiles(h_), 0) << message();
  // LABELSST 0 and 1 are the names row's V0 and V1; "#N/A" as a text is string 2.
  EXPECT_EQ(CellsOf(target_), (std::vector<std::string>{
      "BOOLERR 1,0 0 error", "LABELSST 1,1 2", "BOOLERR 2,0 7 error", "LABELSST 2,1 2",
      "BOOLERR 3,0 15 error", "LABELSST 3,1 2", "BOOLERR 4,0 23 error", "LABELSST 4,1 2",
      "BOOLERR 5,0 29 error", "LABELSST 5,1 2", "BOOLERR 6,0 36 error", "LABELSST 6,1 2",
      "BOOLERR 7,0 42 error", "LABELSST 7,1 2", "LABELSST 8,0 3", "LABELSST 8,1 2",
      "BOOLERR 9,0 42 error"}));
}

// In a delimited file an error is its bare characters, in the numeric column as in the text one.
TEST_F(XlsEngine, ErrorCellsInOtherFormatsAreTheirTexts) {
  const std::string csv = (dir_ / "out.csv").string();
  TBW_TxtDelimiter(h_, ',');
  TBW_InitUserDict(h_, 2);
  ASSERT_GE(TBW_AddUserVar(h_, 0, "E", 2, 255, 0), 0);
  ASSERT_GE(TBW_AddUserVar(h_, 1, "N", 1, 0, 15), 0);
  ASSERT_GE(TBW_OpenOutFile(h_, 18, csv.c_str()), 0) << message();
  TBW_SetVarError(h_, 0, "#DIV/0!");
  TBW_SetVarError(h_, 1, "#N/A");
  ASSERT_GE(TBW_WriteRecord(h_), 0) << message();
  ASSERT_GE(TBW_CloseFiles(h_), 0) << message();
  std::ifstream f(csv, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "E,N\r\n#DIV/0!,#N/A\r\n");
}

}  // namespace
