// The output's way to the disk: a temporary file beside the target that replaces it only when
// the export completes. On every failure, injected or real, the target keeps its old bytes and
// no temporary file is left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "engine/core/file_io.h"
#include "engine/core/output_file.h"
#include "engine/core/status.h"
#include "engine/core/today.h"
#include "engine/tblw.h"
#include "engine_fixture.h"

namespace tblw {
namespace {

using testing::ExpectedRows;
using testing::ExportRows;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

int32_t Code(ErrorCode c) { return static_cast<int32_t>(c); }

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override { WriteAll(target(), kOld); }
  void TearDown() override {
    fileio::ClearFault();
    fileio::ResetHooks();
  }
  std::string target() const { return dir_.file("out.csv"); }
  // The target holds its old bytes and nothing else is in the directory.
  void ExpectUntouched() const {
    EXPECT_EQ(ReadAll(target()), kOld);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.csv"});
  }
  // An environment with one text and one date variable and the output open.
  int32_t OpenTwoColumns() {
    const int32_t h = TBW_OpenEnvironment();
    EXPECT_GE(h, 0);
    EXPECT_EQ(TBW_InitUserDict(h, 2), 0);
    EXPECT_EQ(TBW_AddUserVar(h, 0, "name", 2, 255, 0), 0);
    EXPECT_EQ(TBW_AddUserVar(h, 1, "when", 4, 0, 15), 0);
    EXPECT_EQ(TBW_OpenOutFile(h, 18, target().c_str()), 0);
    return h;
  }

  static constexpr const char* kOld = "old contents\r\n";
  TempDir dir_;
};

TEST_F(OutputFiles, TheTargetChangesOnlyWhenTheFileIsComplete) {
  const int32_t h = OpenTwoColumns();
  ASSERT_EQ(TBW_SetVarString(h, 0, "a"), 0);
  ASSERT_EQ(TBW_WriteRecord(h), 0);
  // While the export runs, the output is a second file in the same directory.
  EXPECT_EQ(ReadAll(target()), kOld);
  ASSERT_EQ(dir_.entries().size(), 2u);
  EXPECT_EQ(TBW_CloseFiles(h), 0);
  EXPECT_EQ(ReadAll(target()), "name,when\r\na,\r\n");
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.csv"});
  // The environment may write a second file with the same dictionary.
  ASSERT_EQ(TBW_OpenOutFile(h, 18, target().c_str()), 0);
  EXPECT_EQ(TBW_CloseFiles(h), 0);
  EXPECT_EQ(ReadAll(target()), "name,when\r\n");
  TBW_CloseEnvironment(h);
}

// A file that replaces one is synced to the disk before the replacement, and its directory
// after it; a new one is left to the system's write-out. Either gets its owner and mode through
// its descriptor before it takes the target's name.
TEST_F(OutputFiles, OnlyAReplacementIsSyncedFirst) {
  static std::vector<std::string> calls;
  fileio::Hooks hooks = fileio::DefaultHooks();
  hooks.flush = [](std::FILE* f) {
    calls.push_back("sync");
    return fileio::DefaultHooks().flush(f);
  };
  hooks.adopt = [](std::FILE* f, const GsTarget* t) {
    calls.push_back(t->kind == GS_TARGET_FILE ? "adopt the old file's" : "adopt a new file's");
    fileio::DefaultHooks().adopt(f, t);
  };
  hooks.replace = [](const char* from, const char* to) {
    calls.push_back("replace");
    return fileio::DefaultHooks().replace(from, to);
  };
  hooks.syncDirectory = [](const char* path) {
    calls.push_back("sync the directory");
    fileio::DefaultHooks().syncDirectory(path);
  };
  fileio::SetHooks(hooks);
  for (const bool replacing : {true, false}) {
    if (!replacing) std::filesystem::remove(target());
    calls.clear();
    const int32_t h = OpenTwoColumns();
    ASSERT_EQ(TBW_SetVarString(h, 0, "a"), 0);
    ASSERT_EQ(TBW_WriteRecord(h), 0);
    ASSERT_EQ(TBW_CloseFiles(h), 0);
    TBW_CloseEnvironment(h);
    const std::vector<std::string> expected =
        replacing ? std::vector<std::string>{"sync", "adopt the old file's", "replace",
                                             "sync the directory"}
                  : std::vector<std::string>{"adopt a new file's", "replace"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ReadAll(target()), "name,when\r\na,\r\n");
  }
}

TEST_F(OutputFiles, EveryUnfinishedExportLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    // Drives the run on from an open output; returns the result of the close, if any.
    int32_t (*finish)(int32_t h);
    int32_t expected;
    const char* message;
  };
  const Case cases[] = {
      {"a record begun but not written",
       [](int32_t h) {
         TBW_SetVarString(h, 0, "a");
         TBW_WriteRecord(h);
         TBW_SetVarString(h, 0, "b");  // the run was cut short here
         return TBW_CloseFiles(h);
       },
       Code(ErrorCode::RecordIncomplete), "the export was cut short in the middle of a record"},
      {"a failed record",
       [](int32_t h) {
         const double farAway = 1e9;
         TBW_SetVarData(h, 1, &farAway);
         EXPECT_EQ(TBW_WriteRecord(h), Code(ErrorCode::DateOutOfRange));
         EXPECT_EQ(TBW_WriteRecord(h), Code(ErrorCode::DateOutOfRange));  // the failure sticks
         return TBW_CloseFiles(h);
       },
       Code(ErrorCode::DateOutOfRange),
       "a date is outside the range of the output format: column when, record 1: 1e+09"},
      {"the environment closed without TBW_CloseFiles",
       [](int32_t h) {
         TBW_SetVarString(h, 0, "a");
         TBW_WriteRecord(h);
         return Code(ErrorCode::RecordIncomplete);
       },
       Code(ErrorCode::RecordIncomplete), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t h = OpenTwoColumns();
    EXPECT_EQ(c.finish(h), c.expected);
    if (c.message) {
      EXPECT_TRUE(std::string(TBW_GetErrorMsg(h)).starts_with(c.message)) << TBW_GetErrorMsg(h);
    }
    EXPECT_EQ(TBW_CloseEnvironment(h), 0);
    ExpectUntouched();
  }
}

TEST_F(OutputFiles, ADirectoryThatDoesNotExist) {
  const std::string missing = dir_.file("no/such/dir/out.csv");
  const testing::ExportOutcome r = ExportRows(missing, 1, "x");
  EXPECT_EQ(r.code, Code(ErrorCode::OpenFailed));
  EXPECT_EQ(r.message,
            "cannot create the output file: " + missing + ": " + std::strerror(ENOENT));
  ExpectUntouched();
}

TEST_F(OutputFiles, ADirectoryIsRefusedBeforeAnythingIsWritten) {
  const std::string busy = dir_.file("busy");
  std::filesystem::create_directory(busy);
  WriteAll(busy + "/keep", "kept");
  const testing::ExportOutcome r = ExportRows(busy, 3, "x");
  EXPECT_EQ(r.code, Code(ErrorCode::OpenFailed));
  EXPECT_EQ(r.message, "cannot create the output file: " + busy + ": " + std::strerror(EISDIR));
  EXPECT_EQ(ReadAll(busy + "/keep"), "kept");
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"busy", "out.csv"}));
}

TEST_F(OutputFiles, AFullDiskIsReportedAsSuch) {
  // The temporary file is made on /dev/full, which refuses every write with ENOSPC.
  fileio::Hooks hooks = fileio::DefaultHooks();
  hooks.create = [](const char*, bool, std::FILE** out) {
    *out = std::fopen("/dev/full", "wb");
    return *out != nullptr ? 0 : errno;
  };
  hooks.remove = [](const char*) { return 0; };
  fileio::SetHooks(hooks);
  const testing::ExportOutcome r = ExportRows(target(), 10, "x");
  fileio::ResetHooks();
  EXPECT_EQ(r.code, Code(ErrorCode::DiskFull));
  EXPECT_EQ(r.message, "the disk is full: " + target() + ": " + std::strerror(ENOSPC));
  ExpectUntouched();
}

// Fails the first, the second, ... file call of a whole export until one completes. Each
// failure must reach the caller as a negative result with a message, and leave no trace.
TEST_F(OutputFiles, AFaultInAnyFileCallFailsTheExportCleanly) {
  const std::string text(120, 't');  // ~250 KiB in all: several buffer drains
  const int rows = 2000;
  for (int error : {EIO, ENOSPC}) {
    SCOPED_TRACE(error);
    uint64_t k = 1;
    for (;; ++k) {
      SCOPED_TRACE(k);
      fileio::InjectFault(k, error);
      const testing::ExportOutcome r = ExportRows(target(), rows, text);
      const bool fired = fileio::FaultFired();
      fileio::ClearFault();
      if (!fired) {
        EXPECT_EQ(r.code, 0) << r.message;
        EXPECT_EQ(ReadAll(target()), ExpectedRows(rows, text));
        EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.csv"});
        break;
      }
      ASSERT_LT(r.code, 0);
      if (error == ENOSPC) {
        EXPECT_TRUE(r.message.starts_with("the disk is full: " + target())) << r.message;
      } else {
        EXPECT_TRUE(r.message.starts_with("cannot ")) << r.message;
        EXPECT_NE(r.message.find(target()), std::string::npos) << r.message;
      }
      ExpectUntouched();
      ASSERT_FALSE(HasFailure());
      ASSERT_LT(k, 100u);
    }
    // create, several writes, flush, close, replace
    EXPECT_GE(k, 8u);
    WriteAll(target(), kOld);
  }
}

TEST_F(OutputFiles, ScratchFilesLiveBesideTheTargetUntilDestroyed) {
  std::unique_ptr<Scratch> scratch;
  ASSERT_TRUE(ScratchFile::Create(target(), scratch).ok());
  EXPECT_EQ(dir_.entries().size(), 2u);
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += std::to_string(i);  // past one buffer
  ASSERT_TRUE(scratch->write(bytes).ok());
  EXPECT_EQ(scratch->size(), bytes.size());
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(scratch->rewind().ok());
    std::string back;
    char chunk[4096];
    size_t got = 0;
    do {
      ASSERT_TRUE(scratch->read(chunk, sizeof chunk, &got).ok());
      back.append(chunk, got);
    } while (got != 0 && back.size() <= bytes.size());
    ASSERT_EQ(back.size(), bytes.size());
    EXPECT_TRUE(back == bytes);
  }
  scratch.reset();
  ExpectUntouched();
}

TEST(Today, FixedForTestsOtherwiseTheLocalDate) {
  SetTodayForTesting(CivilDay{2001, 2, 3});
  const CivilDay fixed = Today();
  EXPECT_EQ(fixed.year * 10000 + fixed.month * 100 + fixed.day, 20010203);
  SetTodayForTesting(std::nullopt);
  const CivilDay now = Today();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
}  // namespace tblw
