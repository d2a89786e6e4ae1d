// The gridsend command on worksheet files that are not clean text: those the loader refuses
// end with status 2 and the loader's message, the rest are written; nothing is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/cli/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(CommandInput, BadWorksheetFilesHaveOneClearOutcome) {
  std::random_device rd;
  const fs::path dir =
      fs::temp_directory_path() / ("gridsend-command-input-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(rd()));
  fs::create_directories(dir);
  std::string tenMegabytes = "big,small\n";
  tenMegabytes.append(10u << 20, 'z');
  tenMegabytes += ",1\n";
  const struct {
    const char* what;
    std::string bytes;
    int status;
    const char* message;  // a part of standard error; null: none wanted
  } cases[] = {
      {"binary bytes", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), 2, "NUL byte"},
      {"NUL bytes in a field", std::string("a,b\n1,x\0y\n", 10), 2, "NUL byte"},
      {"an unbalanced quote", "a,b\n\"1,2\n3,4\n", 2, "not closed"},
      {"invalid UTF-8", "a,b\n\xC0\xAF,\xED\xA0\x80\n", 2,
       "in.csv: line 2 (byte 4): not valid UTF-8; give --encoding"},
      {"a UTF-16 byte order mark before half a character", std::string("\xFF\xFE" "a\0\n", 5), 2,
       "line 1 (byte 4): not valid UTF-16LE"},
      {"ragged rows", "a,b\n1\n1,2,3\n", 0, nullptr},
      {"a 10 MB line", tenMegabytes, 0, nullptr},
  };
  for (const auto& c : cases) {
    for (const char* out : {"out.csv", "out.xls", "out.dbf"}) {
      SCOPED_TRACE(std::string(c.what) + " to " + out);
      const fs::path in = dir / "in.csv";
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before the program opens it.
      std::ofstream(in, std::ios::binary) << c.bytes;
      const ProgramResult r = RunProgram(
          GRIDSEND_PROGRAM,
          {"export", in.string(), (dir / out).string(), "--mixed-dates", "yes", "--no-progress"});
      EXPECT_EQ(r.status, c.status) << r.err;
      if (c.message != nullptr) {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      }
      EXPECT_EQ(fs::exists(dir / out), c.status == 0);
      // Removing a missing file is no error here, so the refused cases pass through too. With both
      // known names gone, whatever the empty check below still finds was left behind by the
      // command.
      fs::remove(dir / out);
      fs::remove(in);
      EXPECT_TRUE(fs::is_empty(dir));
    }
  }
  fs::remove_all(dir);
}

}  // namespace
