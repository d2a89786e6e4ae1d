// The writers' spool: memory up to the environment's budget, a scratch file beyond it, and the
// bytes read back in the order written whichever of the two holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/biff/xls_writer.h"
#include "engine/core/memory_host.h"
#include "engine/core/output_file.h"
#include "engine/core/spool.h"
#include "engine/lotus/format.h"
#include "engine/paradox/writer.h"
#include "engine/tblw.h"
#include "engine_fixture.h"

namespace tblw {
namespace {

using testing::TempDir;

// Bytes that show a misplaced or repeated piece: no two positions within 251 bytes repeat.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 251);
  return s;
}

std::string ReadBack(Scratch& spool, size_t piece) {
  EXPECT_TRUE(spool.rewind().ok());
  std::string out;
  std::vector<char> buf(piece);
  for (;;) {
    size_t got = 0;
    const Status s = spool.read(buf.data(), buf.size(), &got);
    EXPECT_TRUE(s.ok()) << s.message();
    if (!s.ok() || got == 0) return out;
    out.append(buf.data(), got);
  }
}

// Counts the files the spool opens; each is a real scratch file beside `target`.
struct FileOpener {
  std::string target;
  int opened = 0;
  Spool::OpenFile get() {
    return [this](std::unique_ptr<Scratch>& file) {
      ++opened;
      return ScratchFile::Create(target, file);
    };
  }
};

class SpoolTest : public ::testing::Test {
 protected:
  void TearDown() override { SetSpoolMemoryCap(kDefaultSpoolMemoryCap); }
  TempDir dir_;
  FileOpener opener_{dir_.file("out.bin")};
};

TEST_F(SpoolTest, ReadsBackWhatWasWrittenWhereverTheBudgetSplitsIt) {
  struct Case {
    size_t cap, bytes, writeSize, readSize;
    int files;  // scratch files opened
  };
  const Case cases[] = {
      {0, 5000, 7, 64, 1},                       // all in the file, from the start
      {100, 5000, 7, 64, 1},                     // the split falls inside one write
      {100, 5000, 50, 33, 1},                    // ... at a write's edge; reads cross it
      {1 << 20, 5000, 7, 4096, 0},               // all in memory
      {(1 << 20) + 3, (1 << 20) + 900, 999, 70001, 1},  // a second, short chunk, then the file
      {3 << 20, (3 << 20) - 5, 65536, 1 << 20, 0},      // several chunks, read across them
      {100, 0, 1, 64, 0},                        // nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cap " << c.cap << ", " << c.bytes << " bytes");
    SetSpoolMemoryCap(c.cap);
    opener_.opened = 0;
    const std::string data = Pattern(c.bytes);
    {
      SpoolBudget budget;
      std::unique_ptr<Scratch> spool;
      ASSERT_TRUE(Spool::Create(budget, opener_.get(), spool).ok());
      for (size_t at = 0; at < data.size(); at += c.writeSize) {
        ASSERT_TRUE(spool->write(data.data() + at, std::min(c.writeSize, data.size() - at)).ok());
      }
      EXPECT_EQ(spool->size(), data.size());
      EXPECT_EQ(ReadBack(*spool, c.readSize), data);
      EXPECT_EQ(ReadBack(*spool, c.readSize + 1), data);  // as often as needed
      EXPECT_EQ(opener_.opened, c.files);
      EXPECT_EQ(dir_.entries().size(), static_cast<size_t>(c.files));
    }
    EXPECT_TRUE(dir_.entries().empty());  // the scratch file goes with the spool
  }
}

TEST_F(SpoolTest, SpoolsShareOneBudgetAndGiveItBack) {
  SetSpoolMemoryCap(1000);
  SpoolBudget budget;
  std::unique_ptr<Scratch> first, second;
  ASSERT_TRUE(Spool::Create(budget, opener_.get(), first).ok());
  ASSERT_TRUE(Spool::Create(budget, opener_.get(), second).ok());
  const std::string a = Pattern(1500), b = Pattern(300);
  ASSERT_TRUE(first->write(a.data(), a.size()).ok());
  EXPECT_EQ(budget.left, 0u);
  EXPECT_EQ(opener_.opened, 1);
  ASSERT_TRUE(second->write(b.data(), b.size()).ok());
  EXPECT_EQ(opener_.opened, 2);  // nothing left for the second
  EXPECT_EQ(ReadBack(*first, 128), a);
  EXPECT_EQ(ReadBack(*second, 128), b);
  first.reset();
  EXPECT_EQ(budget.left, 1000u);
  second.reset();
  // The next environment's first spool starts from the cap as it then stands.
  SetSpoolMemoryCap(10);
  std::unique_ptr<Scratch> third;
  ASSERT_TRUE(Spool::Create(budget, opener_.get(), third).ok());
  EXPECT_EQ(budget.left, 10u);
}

TEST_F(SpoolTest, AFileThatCannotBeOpenedFailsTheWriteThatNeedsItAndEveryLaterCall) {
  SetSpoolMemoryCap(16);
  SpoolBudget budget;
  int opened = 0;
  std::unique_ptr<Scratch> spool;
  ASSERT_TRUE(Spool::Create(budget,
                            [&](std::unique_ptr<Scratch>&) {
                              ++opened;
                              return Status::Fail(ErrorCode::OpenFailed, "beside out.db");
                            },
                            spool)
                  .ok());
  EXPECT_TRUE(spool->write("0123456789", 10).ok());
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(spool->write("0123456789", 10).code, ErrorCode::OpenFailed);
  EXPECT_EQ(spool->write("x", 1).code, ErrorCode::OpenFailed);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(spool->rewind().code, ErrorCode::OpenFailed);
  size_t got = 1;
  char c;
  EXPECT_EQ(spool->read(&c, 1, &got).code, ErrorCode::OpenFailed);
  EXPECT_EQ(got, 0u);

  // With no budget the file is opened at once, so the failure is the open's.
  SetSpoolMemoryCap(0);
  SpoolBudget none;
  EXPECT_EQ(Spool::Create(none,
                          [](std::unique_ptr<Scratch>&) {
                            return Status::Fail(ErrorCode::DiskFull, "beside out.db");
                          },
                          spool)
                .code,
            ErrorCode::DiskFull);
}

// Every writer that spools writes the same bytes whether its spool lives in memory, in the
// file, or in both; and an export leaves nothing but its target behind.
TEST_F(SpoolTest, EveryWriterWritesTheSameFileWhereverItsSpoolLives) {
  const int32_t formats[] = {5, 6, paradox::kFormatCode, kXlsFormatCode,
                             lotus::kLotus123Format.formatCode, lotus::kSymphonyFormat.formatCode,
                             lotus::kQuattroProFormat.formatCode};
  auto exportWith = [&](int32_t format, size_t cap) {
    SetSpoolMemoryCap(cap);
    const std::string path = dir_.file("out.bin");
    const int32_t h = TBW_OpenEnvironment();
    EXPECT_GE(h, 0);
    EXPECT_EQ(TBW_InitUserDict(h, 3), 0);
    EXPECT_EQ(TBW_AddUserVar(h, 0, "n", 1, 10, 2), 0);
    EXPECT_EQ(TBW_AddUserVar(h, 1, "t", 2, 255, 0), 0);
    EXPECT_EQ(TBW_AddUserVar(h, 2, "d", 4, 10, 0), 0);
    EXPECT_EQ(TBW_OpenOutFile(h, format, path.c_str()), 0) << TBW_GetErrorMsg(h);
    for (int r = 0; r < 1200; ++r) {
      const double n = r * 1.25 - 300, d = 40000 + r;
      const std::string t = "row " + std::to_string(r % 97) + std::string(r % 13, 'x');
      TBW_SetVarData(h, 0, &n);
      if (r % 5 != 0) TBW_SetVarString(h, 1, t.c_str());
      TBW_SetVarData(h, 2, &d);
      EXPECT_EQ(TBW_WriteRecord(h), 0) << TBW_GetErrorMsg(h);
    }
    EXPECT_EQ(TBW_CloseFiles(h), 0) << TBW_GetErrorMsg(h);
    TBW_CloseEnvironment(h);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"out.bin"});
    return testing::ReadAll(path);
  };
  for (int32_t format : formats) {
    SCOPED_TRACE(::testing::Message() << "format " << format);
    const std::string inMemory = exportWith(format, kDefaultSpoolMemoryCap);
    ASSERT_FALSE(inMemory.empty());
    EXPECT_EQ(exportWith(format, 0), inMemory);
    EXPECT_EQ(exportWith(format, 4097), inMemory);
  }
}

}  // namespace
}  // namespace tblw
