// The Windows build reads no workbooks: a workbook's name, or the host's word for one, is
// refused with a message that says what the build reads instead.
#include <gtest/gtest.h>

#include <string>

#include "wkgrid/wkgrid.h"

TEST(WorkbooksAbsent, RefusedWithWhatTheBuildReads) {
  const struct {
    const char* path;
    int32_t inputType;
  } cases[] = {{"book.xlsx", WK_INPUT_BY_NAME}, {"book.ods", WK_INPUT_BY_NAME},
               {"book.xls", WK_INPUT_BY_NAME}, {"book.dat", WK_INPUT_XLSX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    WkLoadSettings s{};
    s.size = sizeof s;
    s.inputType = c.inputType;
    GsSheet sheet = 7;
    char error[256] = "";
    EXPECT_EQ(WkLoadFileWith(c.path, &s, &sheet, error, sizeof error, nullptr), 0);
    EXPECT_EQ(sheet, 0u);
    EXPECT_NE(std::string(error).find("CSV and TSV files only"), std::string::npos) << error;
  }
}
