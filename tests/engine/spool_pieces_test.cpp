// The close of a spooling writer in pieces on worker threads: the output must be the one a
// serial close writes, wherever the pieces fall (within the spool's memory, its scratch file
// or across the two, at block edges or between them), and the first failure of a read, a
// layout or a write must end the close with its own status.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/le_bytes.h"
#include "engine/core/memory_host.h"
#include "engine/core/output_file.h"
#include "engine/core/spool.h"
#include "engine/core/spool_pieces.h"
#include "engine/paradox/writer.h"
#include "engine_fixture.h"

namespace tblw {
namespace {

using testing::TempDir;

// Record r is spooled as a length byte and r % 11 bytes of (r + i) % 251; laid out, it is
// 16 bytes: u32 r, the length, the bytes, zeros.
constexpr size_t kOut = 16;
uint8_t ByteOf(uint64_t r, size_t i) { return static_cast<uint8_t>((r + i) % 251); }

struct TestLayout final : PieceLayout {
  uint64_t failAt = UINT64_MAX, failAlsoAt = UINT64_MAX;  // records whose layout fails
  size_t outputSize(uint64_t first, uint64_t end) const override {
    return static_cast<size_t>(end - first) * kOut;
  }
  Status layOut(const uint8_t* in, size_t inSize, uint64_t first, uint64_t end,
                uint8_t* out) const override {
    const uint8_t* stop = in + inSize;
    for (uint64_t r = first; r < end; ++r, out += kOut) {
      if (r == failAt || r == failAlsoAt) {
        return Status::Fail(ErrorCode::Internal, "record " + std::to_string(r));
      }
      if (in == stop || static_cast<size_t>(stop - in) < 1u + in[0]) {
        return Status::Fail(ErrorCode::Internal, "piece too short at " + std::to_string(r));
      }
      std::memset(out, 0, kOut);
      le::StoreU32(out, static_cast<uint32_t>(r));
      std::memcpy(out + 4, in, 1u + in[0]);
      in += 1 + in[0];
    }
    return in == stop ? Status::Ok() : Status::Fail(ErrorCode::Internal, "piece too long");
  }
};

std::string Expected(uint64_t records) {
  std::string out(static_cast<size_t>(records) * kOut, '\0');
  for (uint64_t r = 0; r < records; ++r) {
    uint8_t* at = reinterpret_cast<uint8_t*>(out.data()) + r * kOut;
    le::StoreU32(at, static_cast<uint32_t>(r));
    at[4] = static_cast<uint8_t>(r % 11);
    for (size_t i = 0; i < r % 11; ++i) at[5 + i] = ByteOf(r, i);
  }
  return out;
}

Status Spool(Scratch& spool, SpoolMarks& marks, uint64_t records) {
  for (uint64_t r = 0; r < records; ++r) {
    uint8_t rec[32];
    rec[0] = static_cast<uint8_t>(r % 11);
    for (size_t i = 0; i < rec[0]; ++i) rec[1 + i] = ByteOf(r, i);
    if (Status s = spool.write(rec, 1u + rec[0]); !s.ok()) return s;
    marks.recordSpooled(r + 1, spool.size());
  }
  return Status::Ok();
}

// Fails the write that takes the output past `failPast` bytes.
struct FailingSink final : Sink {
  std::string bytes;
  size_t failPast = SIZE_MAX;
  Status write(const void* data, size_t size) override {
    if (bytes.size() + size > failPast) return Status::Fail(ErrorCode::DiskFull, "sink full");
    bytes.append(static_cast<const char*>(data), size);
    return Status::Ok();
  }
};

// A spool whose reads fail once `failPast` bytes have been read.
struct FailingScratch final : Scratch {
  MemoryScratch inner;
  uint64_t read_ = 0, failPast = UINT64_MAX;
  Status write(const void* data, size_t size) override { return inner.write(data, size); }
  Status rewind() override {
    read_ = 0;
    return inner.rewind();
  }
  Status read(void* data, size_t size, size_t* got) override {
    if (read_ + size > failPast) return Status::Fail(ErrorCode::WriteFailed, "scratch unreadable");
    Status s = inner.read(data, size, got);
    read_ += *got;
    return s;
  }
  uint64_t size() const override { return inner.size(); }
};

class SpoolPiecesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetSpoolPieceBytes(kDefaultPieceBytes);
    SetSpoolLayoutWorkers(0);
    SetSpoolMemoryCap(kDefaultSpoolMemoryCap);
  }
  TempDir dir_;
};

TEST_F(SpoolPiecesTest, PiecesGoOutInOrderWhereverTheyFall) {
  struct Case {
    uint64_t records;
    size_t pieceBytes;
    unsigned workers;  // 0: chosen by the close
    size_t memoryCap;  // of the spool; the rest goes to its scratch file
  };
  const Case cases[] = {
      {0, 1, 3, 0},                              // nothing spooled
      {1, 1, 3, 1 << 20},                        // one record, in memory
      {255, 1, 2, 1 << 20},                      // one mark's worth, short of it
      {256, 1, 2, 0},                            // exactly one mark
      {257, 1, 2, 0},                            // one past it
      {2560, 1, 3, 1000},                        // ten marks, the last at the end
      {10000, 1, 4, 50000},                      // many pieces across memory and file
      {10000, 20000, 1, 50000},                  // pieces of several marks, one worker
      {10000, kDefaultPieceBytes, 0, 1 << 20},   // one piece: the calling thread alone
      {100000, kDefaultPieceBytes, 0, 100000},   // the close's own choice of pieces and workers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.records << " records, pieces of " << c.pieceBytes
                                      << " bytes, " << c.workers << " workers, memory "
                                      << c.memoryCap);
    SetSpoolPieceBytes(c.pieceBytes);
    SetSpoolLayoutWorkers(c.workers);
    SetSpoolMemoryCap(c.memoryCap);
    SpoolBudget budget;
    std::unique_ptr<Scratch> spool;
    const std::string target = dir_.file("out.bin");
    ASSERT_TRUE(Spool::Create(
                    budget,
                    [&](std::unique_ptr<Scratch>& file) { return ScratchFile::Create(target, file); },
                    spool)
                    .ok());
    SpoolMarks marks;
    ASSERT_TRUE(Spool(*spool, marks, c.records).ok());
    MemorySink out;
    const Status s = LayOutSpool(*spool, marks, c.records, TestLayout{}, out);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_TRUE(out.bytes == Expected(c.records));
  }
}

TEST_F(SpoolPiecesTest, TheFirstFailureEndsTheClose) {
  constexpr uint64_t kRecords = 5000;
  struct Case {
    const char* name;
    uint64_t failAt, failAlsoAt;  // layouts that fail
    size_t sinkFailsPast;         // output bytes
    uint64_t readFailsPast;       // spool bytes
    const char* message;
  };
  const Case cases[] = {
      {"a layout", 3000, UINT64_MAX, SIZE_MAX, UINT64_MAX, "record 3000"},
      {"the earlier of two layouts", 4000, 1000, SIZE_MAX, UINT64_MAX, "record 1000"},
      {"the first piece's layout", 0, UINT64_MAX, SIZE_MAX, UINT64_MAX, "record 0"},
      {"the last piece's layout", kRecords - 1, UINT64_MAX, SIZE_MAX, UINT64_MAX, "record 4999"},
      {"a write", UINT64_MAX, UINT64_MAX, 40000, UINT64_MAX, "sink full"},
      {"a read", UINT64_MAX, UINT64_MAX, SIZE_MAX, 15000, "scratch unreadable"},
  };
  for (const unsigned workers : {1u, 4u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << workers << " workers");
      SetSpoolPieceBytes(1);
      SetSpoolLayoutWorkers(workers);
      FailingScratch spool;
      SpoolMarks marks;
      ASSERT_TRUE(Spool(spool, marks, kRecords).ok());
      spool.failPast = c.readFailsPast;
      FailingSink out;
      out.failPast = c.sinkFailsPast;
      TestLayout layout;
      layout.failAt = c.failAt;
      layout.failAlsoAt = c.failAlsoAt;
      const Status s = LayOutSpool(spool, marks, kRecords, layout, out);
      EXPECT_FALSE(s.ok());
      EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
      // Nothing of the failed piece or after it reached the output.
      const std::string expected = Expected(kRecords);
      EXPECT_LE(out.bytes.size(), expected.size());
      EXPECT_TRUE(expected.compare(0, out.bytes.size(), out.bytes) == 0);
      if (c.failAt != UINT64_MAX) {
        EXPECT_LE(out.bytes.size(), std::min(c.failAt, c.failAlsoAt) * kOut);
      }
    }
  }
}

// The writers that close in pieces: the file laid out in one piece on the calling thread is
// the file laid out in pieces of one mark on worker threads. Fields grow while records come,
// so the widths are only known at the close; Paradox's blocks hold a number of records that
// is no multiple of a mark's.
TEST_F(SpoolPiecesTest, EachWriterWritesTheSameFileInPieces) {
  struct Format {
    const char* name;
    int32_t code;
    uint64_t records;
  };
  const Format formats[] = {
      {"dBase II", 5, 3000},
      {"dBase III", 6, 3000},
      {"dBase III, a whole number of marks", 6, 2560},
      {"Paradox", paradox::kFormatCode, 3000},
      {"Paradox, a whole number of marks", paradox::kFormatCode, 2560},
      {"Paradox, one full block", paradox::kFormatCode, 1},
  };
  const std::vector<Variable> vars = {{"n", VarType::Numeric, 30, 15},
                                      {"t", VarType::Text, 255, 0},
                                      {"d", VarType::Date, 0, 15},
                                      {"m", VarType::Numeric, 30, 15}};
  auto write = [&](int32_t code, uint64_t records) {
    MemoryHost host;
    std::unique_ptr<Writer> w = FindWriter(code)(host);
    EXPECT_TRUE(w->begin(vars).ok());
    for (uint64_t r = 0; r < records; ++r) {
      const std::string t = "row " + std::to_string(r) + std::string(r % 37, 'x');
      const Value values[] = {
          {ValueKind::Number, static_cast<double>(r) * 1.25 - 300, {}},
          r % 11 == 0 ? Value{} : Value{ValueKind::Text, 0.0, t},
          {ValueKind::Number, 40000.0 + static_cast<double>(r), {}},
          r % 7 == 0 ? Value{} : Value{ValueKind::Number, 1.0 / static_cast<double>(r + 1), {}},
      };
      const Status s = w->record(values, r);
      EXPECT_TRUE(s.ok()) << s.message();
    }
    const Status s = w->finish();
    EXPECT_TRUE(s.ok()) << s.message();
    return host.sink.bytes;
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    SetSpoolPieceBytes(SIZE_MAX);
    SetSpoolLayoutWorkers(0);
    const std::string alone = write(f.code, f.records);
    ASSERT_FALSE(alone.empty());
    for (const unsigned workers : {1u, 3u}) {
      SetSpoolPieceBytes(1);
      SetSpoolLayoutWorkers(workers);
      EXPECT_TRUE(write(f.code, f.records) == alone) << workers << " workers";
    }
  }
}

}  // namespace
}  // namespace tblw
