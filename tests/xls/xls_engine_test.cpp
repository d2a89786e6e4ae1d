// The xls limits through the engine's own functions, as the plug-in meets them: the message
// that TBW_GetErrorMsg gives, and no file left in the target's place after a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/tblw.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory and engine environment, so no test can see a file
// another one left at target_. The limits show up in the return values of declare() and
// TBW_WriteRecord, negative on failure, and message() then gives the text.
class XlsEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/xl-engine-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    target_ = (dir_ / "out.xls").string();
    h_ = TBW_OpenEnvironment();
    ASSERT_GE(h_, 0);
  }
  void TearDown() override {
    TBW_CloseEnvironment(h_);
    fs::remove_all(dir_);
  }
  // Type 2 is declared with width 255 and no decimals, other types with width 0 and 15 decimals. A
  // failure to add a variable and a failure to open the file both come back negative.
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
  // The row of names takes one of the sheet's 65,536 rows, which leaves 65,535 for records.
  for (int r = 0; r < 65535; ++r) {
    const double v = r;
    TBW_SetVarData(h_, 0, &v);
    ASSERT_GE(TBW_WriteRecord(h_), 0) << r << ": " << message();
  }
  const double v = 0;
  TBW_SetVarData(h_, 0, &v);
  EXPECT_LT(TBW_WriteRecord(h_), 0);
  EXPECT_NE(message().find("65,535 records"), std::string::npos) << message();
  TBW_CloseFiles(h_);
  EXPECT_FALSE(fs::exists(target_)) << "a failed export leaves no file";
}

TEST_F(XlsEngine, TextLimitOnBothSides) {
  ASSERT_GE(declare(1, 2), 0) << message();
  const std::string longest(32767, 'x');
  TBW_SetVarString(h_, 0, longest.c_str());
  ASSERT_GE(TBW_WriteRecord(h_), 0) << message();
  const std::string tooLong(32768, 'x');
  TBW_SetVarString(h_, 0, tooLong.c_str());
  EXPECT_LT(TBW_WriteRecord(h_), 0);
  // Records count from 1 without the row of names: the 32,767 characters were record 1, so the
  // refused text is record 2.
  EXPECT_NE(message().find("column V0, record 2: 32768 characters"), std::string::npos)
      << message();
}

}  // namespace
