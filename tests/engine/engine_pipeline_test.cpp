// Past its first records a table's records reach the writer on a thread of their own. The file
// must be the one written a call at a time; a record that fails there must still fail the
// export with its own message, the target untouched and nothing left beside it; and a record
// past the format's fixed limit must fail in the call that writes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/biff/xls_writer.h"
#include "engine/core/file_io.h"
#include "engine/core/record_pipeline.h"
#include "engine/core/spool.h"
#include "engine/paradox/writer.h"
#include "engine/tblw.h"
#include "engine_fixture.h"

namespace tblw {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

class PipelineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPipelineFromRecord(kDefaultPipelineFromRecord);
    SetSpoolMemoryCap(kDefaultSpoolMemoryCap);
    fileio::ClearFault();
  }
  TempDir dir_;
};

// What one export through the C interface came to: the first refusal and its message.
struct Outcome {
  int32_t code = 0;
  std::string message;
  int64_t failedAt = -1;  // the record whose TBW_WriteRecord refused, -1: none did
};

// Three variables (number, text, date) and `records` records; record `bad`, when given, holds
// a number no dBase field can hold.
Outcome Export(const std::string& path, int32_t format, int records, int bad = -1) {
  Outcome out;
  const int32_t h = TBW_OpenEnvironment();
  auto refused = [&](int32_t r) {
    if (r < 0 && out.code == 0) {
      out.code = r;
      out.message = TBW_GetErrorMsg(h);
    }
    return r < 0;
  };
  TBW_InitUserDict(h, 3);
  TBW_AddUserVar(h, 0, "n", 1, 30, 15);
  TBW_AddUserVar(h, 1, "t", 2, 255, 0);
  TBW_AddUserVar(h, 2, "d", 4, 0, 15);
  if (!refused(TBW_OpenOutFile(h, format, path.c_str()))) {
    for (int r = 0; r < records; ++r) {
      const double n = r == bad ? 1e25 : r * 1.25 - 300, d = 40000 + r * 0.5;
      const std::string t = "row " + std::to_string(r % 97) + std::string(r % 13, 'x');
      TBW_SetVarData(h, 0, &n);
      if (r % 11 == 0) TBW_SetVarMissing(h, 1);
      else TBW_SetVarString(h, 1, t.c_str());
      TBW_SetVarData(h, 2, &d);
      if (refused(TBW_WriteRecord(h))) {
        out.failedAt = r;
        break;
      }
    }
    refused(TBW_CloseFiles(h));
  }
  TBW_CloseEnvironment(h);
  return out;
}

// The writers that take a pipeline.
struct Format {
  const char* name;
  int32_t code;
};
const Format kFormats[] = {
    {"delimited", 18},
    {"dBase II", 5},
    {"dBase III", 6},
    {"Paradox", paradox::kFormatCode},
    {"xls", kXlsFormatCode},
};

TEST_F(PipelineTest, EachWriterWritesTheFileItWritesOneCallAtATime) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = dir_.file("out.bin");
    SetPipelineFromRecord(UINT64_MAX);
    ASSERT_EQ(Export(path, f.code, 5000).code, 0);
    const std::string alone = ReadAll(path);
    for (const uint64_t from : {uint64_t{0}, uint64_t{1000}}) {
      SetPipelineFromRecord(from);
      const Outcome o = Export(path, f.code, 5000);
      ASSERT_EQ(o.code, 0) << o.message;
      EXPECT_TRUE(ReadAll(path) == alone) << "through the pipeline from record " << from;
    }
  }
}

// A record of many variables: a batch holds few records, so the file passes through many
// batches and hand-overs.
TEST_F(PipelineTest, ManyBatchesOfWideRecordsGiveTheSameFile) {
  constexpr int kVariables = 300, kRecords = 700;
  auto exportWide = [&](const std::string& path) {
    const int32_t h = TBW_OpenEnvironment();
    TBW_InitUserDict(h, kVariables);
    for (int i = 0; i < kVariables; ++i)
      TBW_AddUserVar(h, i, ("v" + std::to_string(i)).c_str(), i % 2 == 0 ? 2 : 1, 30, 15);
    int32_t r = TBW_OpenOutFile(h, 18, path.c_str());
    for (int rec = 0; r >= 0 && rec < kRecords; ++rec) {
      for (int i = 0; i < kVariables; ++i) {
        const std::string t = std::string(static_cast<size_t>((rec + i) % 7), 'a') + ",q";
        const double n = rec * 0.5 + i;
        if (i % 2 == 0) TBW_SetVarString(h, i, t.c_str());
        else TBW_SetVarData(h, i, &n);
      }
      r = TBW_WriteRecord(h);
    }
    if (r >= 0) r = TBW_CloseFiles(h);
    TBW_CloseEnvironment(h);
    return r;
  };
  const std::string path = dir_.file("wide.csv");
  SetPipelineFromRecord(UINT64_MAX);
  ASSERT_EQ(exportWide(path), 0);
  const std::string alone = ReadAll(path);
  SetPipelineFromRecord(0);
  ASSERT_EQ(exportWide(path), 0);
  EXPECT_TRUE(ReadAll(path) == alone);
}

// Texts set while a pipeline runs are copied into its batch at once: texts large enough that
// the batch grows part-way through a record (the record's earlier texts move with it), a text
// set twice, one set and then made missing, and the record past dBase II's limit, which is
// written from its texts in the batch after the queue drains.
TEST_F(PipelineTest, TextsSetWhileAPipelineRunsSurviveTheBatchGrowingUnderThem) {
  constexpr int kVariables = 4;
  auto exportTexts = [&](const std::string& path, int32_t format, int records) {
    const int32_t h = TBW_OpenEnvironment();
    TBW_InitUserDict(h, kVariables);
    for (int i = 0; i < kVariables; ++i)
      TBW_AddUserVar(h, i, ("v" + std::to_string(i)).c_str(), 2, 254, 0);
    int32_t r = TBW_OpenOutFile(h, format, path.c_str());
    for (int rec = 0; r >= 0 && rec < records; ++rec) {
      for (int i = 0; i < kVariables; ++i) {
        // Every 50th record holds texts of 300,000 bytes when written as csv.
        const size_t size = format == 18 && rec % 50 == 7 ? 300000 : static_cast<size_t>(rec % 9);
        const std::string t = std::string(size, static_cast<char>('a' + (rec + i) % 26)) +
                              std::to_string(rec);
        if (i == 1) TBW_SetVarString(h, i, "first, then replaced");
        TBW_SetVarString(h, i, t.c_str());
        if (i == 2 && rec % 3 == 0) TBW_SetVarMissing(h, i);
      }
      r = TBW_WriteRecord(h);
    }
    if (r >= 0) r = TBW_CloseFiles(h);
    TBW_CloseEnvironment(h);
    return r;
  };
  const struct {
    const char* name;
    int32_t format;
    int records;
    int32_t result;  // 0, or the failure of the record past the limit
  } cases[] = {
      {"csv", 18, 600, 0},
      {"dBase II past its limit", 5, 65536, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.file("texts.out");
    SetPipelineFromRecord(UINT64_MAX);
    const int32_t alone = exportTexts(path, c.format, c.records);
    const std::string aloneFile = ReadAll(path);
    SetPipelineFromRecord(0);
    const int32_t piped = exportTexts(path, c.format, c.records);
    EXPECT_EQ(piped, alone);
    if (c.result == 0) {
      EXPECT_EQ(alone, 0);
      EXPECT_TRUE(ReadAll(path) == aloneFile);
    } else {
      EXPECT_LT(alone, 0);
    }
  }
}

// What the values alone decide fails in the call that writes the record, as without a
// pipeline: a date no calendar holds in a delimited file.
TEST_F(PipelineTest, ADateOutOfRangeFailsInItsOwnCall) {
  SetPipelineFromRecord(0);
  const std::string path = dir_.file("out.csv");
  WriteAll(path, "the user's old file");
  const int32_t h = TBW_OpenEnvironment();
  TBW_InitUserDict(h, 2);
  TBW_AddUserVar(h, 0, "t", 2, 255, 0);
  TBW_AddUserVar(h, 1, "When", 4, 0, 15);
  ASSERT_EQ(TBW_OpenOutFile(h, 18, path.c_str()), 0);
  int failedAt = -1;
  std::string message;
  for (int r = 0; r < 5000 && failedAt < 0; ++r) {
    const double d = r == 2500 ? 1e9 : 40000 + r;
    TBW_SetVarString(h, 0, "x");
    TBW_SetVarData(h, 1, &d);
    if (TBW_WriteRecord(h) < 0) {
      failedAt = r;
      message = TBW_GetErrorMsg(h);
    }
  }
  EXPECT_LT(TBW_CloseFiles(h), 0);
  TBW_CloseEnvironment(h);
  EXPECT_EQ(failedAt, 2500);
  EXPECT_NE(message.find("column When, record 2501: 1e+09"), std::string::npos) << message;
  EXPECT_EQ(ReadAll(path), "the user's old file");
}

TEST_F(PipelineTest, AValueThatFailsThereFailsTheExportWithItsMessage) {
  SetPipelineFromRecord(0);
  const std::string path = dir_.file("out.dbf");
  WriteAll(path, "the user's old file");
  const Outcome o = Export(path, 6, 5000, 2500);
  EXPECT_LT(o.code, 0);
  EXPECT_NE(o.message.find("record 2,501"), std::string::npos) << o.message;
  // Reported by a later record's call or by the close, never before its own record.
  EXPECT_TRUE(o.failedAt == -1 || o.failedAt >= 2500) << o.failedAt;
  EXPECT_EQ(ReadAll(path), "the user's old file");
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.dbf"});
}

TEST_F(PipelineTest, TheRecordPastAFixedLimitFailsInItsOwnCall) {
  SetPipelineFromRecord(0);
  const Outcome o = Export(dir_.file("out.dbf"), 5, 65540);  // dBase II: 65,535 records
  EXPECT_EQ(o.failedAt, 65535);
  EXPECT_NE(o.message.find("record 65,536"), std::string::npos) << o.message;
}

// Every file operation of an export whose spool lives in its scratch file, failed in turn: the
// export fails with the old target untouched and nothing beside it, or (a scratch file that
// had done its work and could not be closed or removed) completes the right file.
TEST_F(PipelineTest, AFileFaultThereLeavesTheTargetAsItWas) {
  SetPipelineFromRecord(0);
  SetSpoolMemoryCap(0);
  const std::string path = dir_.file("out.dbf");
  fileio::ClearFault();
  ASSERT_EQ(Export(path, 6, 3000).code, 0);
  const std::string complete = ReadAll(path);
  const uint64_t calls = fileio::CallCount();
  ASSERT_GT(calls, 5u);  // creations, scratch writes past the first records, replacement
  for (uint64_t k = 1; k <= calls; ++k) {
    WriteAll(path, "old");
    fileio::InjectFault(k, EIO);
    const Outcome o = Export(path, 6, 3000);
    const bool fired = fileio::FaultFired();
    fileio::ClearFault();
    if (!fired) continue;
    if (o.code == 0) {
      EXPECT_TRUE(ReadAll(path) == complete) << "fault at call " << k;
    } else {
      EXPECT_TRUE(ReadAll(path) == "old") << "fault at call " << k << ": " << o.message;
      EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.dbf"}) << "fault at call " << k;
    }
    for (const std::string& name : dir_.entries()) {
      if (name != "out.dbf") std::filesystem::remove(dir_.file(name));
    }
  }
}

}  // namespace
}  // namespace tblw
