// Delimited files written through the engine's C interface, read back by Python's csv module:
// every field must come back as the exact text written, whatever it holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tblw.h"
#include "engine_fixture.h"

namespace tblw {
namespace {

using testing::ReadAll;
using testing::TempDir;

// Python prints each field as hex of its UTF-8 bytes, one record per line, fields split by
// spaces: nothing the fields hold can confuse the comparison.
std::string ReadBack(const std::string& csv, char delimiter, const std::string& out) {
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f, open(sys.argv[2], 'w') as o:\n"
      "  for row in csv.reader(f, delimiter=chr(int(sys.argv[3]))):\n"
      "    o.write(' '.join(x.encode('utf-8').hex() or '-' for x in row) + '\\n')\n";
  const std::string scriptPath = out + ".py";
  testing::WriteAll(scriptPath, script);
  const std::string command = "/usr/bin/python3 '" + scriptPath + "' '" + csv + "' '" + out +
                              "' " + std::to_string(static_cast<int>(delimiter));
  if (std::system(command.c_str()) != 0) return "python failed";
  return ReadAll(out);
}

std::string Hex(const std::string& s) {
  if (s.empty()) return "-";
  static const char kHex[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h.push_back(kHex[c >> 4]);
    h.push_back(kHex[c & 15]);
  }
  return h;
}

TEST(DelimitedInterop, PythonCsvReadsBackEveryFieldExactly) {
  const std::vector<std::vector<std::string>> rows = {
      {"plain", "hello, world", "say \"hi\""},
      {"two\nlines", "cr\rlf\r\n", "\"quoted\""},
      {"tab\there", "M\xC3\xBCller", ""},
      {" lead", "trail ", ",,,"},
  };
  for (char delimiter : {',', '\t', ';'}) {
    SCOPED_TRACE(static_cast<int>(delimiter));
    TempDir dir;
    const std::string path = dir.file("out.csv");
    const int32_t h = TBW_OpenEnvironment();
    ASSERT_GE(h, 0);
    ASSERT_EQ(TBW_TxtDelimiter(h, delimiter), 0);
    ASSERT_EQ(TBW_TxtWriteSchema(h, 0), 0);
    ASSERT_EQ(TBW_TxtQuoteChar(h, 0), 0);
    ASSERT_EQ(TBW_InitUserDict(h, 3), 0);
    ASSERT_EQ(TBW_AddUserVar(h, 0, "first, name", 2, 255, 0), 0);
    ASSERT_EQ(TBW_AddUserVar(h, 1, "second", 2, 255, 0), 0);
    ASSERT_EQ(TBW_AddUserVar(h, 2, "", 2, 255, 0), 0);
    ASSERT_EQ(TBW_OpenOutFile(h, 18, path.c_str()), 0);
    for (const auto& row : rows) {
      for (int i = 0; i < 3; ++i) TBW_SetVarString(h, i, row[i].c_str());
      ASSERT_EQ(TBW_WriteRecord(h), 0);
    }
    ASSERT_EQ(TBW_CloseFiles(h), 0);
    TBW_CloseEnvironment(h);

    std::string expected = Hex("first, name") + " " + Hex("second") + " -\n";
    for (const auto& row : rows) expected += Hex(row[0]) + " " + Hex(row[1]) + " " + Hex(row[2]) + "\n";
    EXPECT_EQ(ReadBack(path, delimiter, dir.file("rows.txt")), expected);
  }
}

}  // namespace
}  // namespace tblw
