// A spooling writer's close, spread over worker threads. While records are spooled the writer
// notes where every kRecordsPerMark-th one starts (SpoolMarks); at the close the spool is read
// back in pieces of whole records, each piece is laid out in its final form on a worker
// thread, and the laid-out pieces go to the output in order. Only the calling thread reads
// the spool and writes the output, so their calls come in the order of a serial close; a
// table of one piece is laid out on the calling thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/writer.h"

namespace tblw {

class SpoolMarks {
 public:
  static constexpr uint64_t kRecordsPerMark = 256;

  // After each record that went to the spool: how many have, and the spool's size now.
  void recordSpooled(uint64_t records, uint64_t spoolSize) {
    if (records % kRecordsPerMark == 0) starts_.push_back(spoolSize);
  }
  // Where record k * kRecordsPerMark starts, for k >= 1 (record 0 starts at byte 0).
  const std::vector<uint64_t>& starts() const { return starts_; }

 private:
  std::vector<uint64_t> starts_;
};

// What a writer knows about its final form. Called from several threads at once: both must
// only read the writer's state.
class PieceLayout {
 public:
  virtual ~PieceLayout() = default;
  // The bytes that records [first, end) take in the output.
  virtual size_t outputSize(uint64_t first, uint64_t end) const = 0;
  // Lays out records [first, end), spooled in `in`, into out (outputSize bytes, uninitialised).
  virtual Status layOut(const uint8_t* in, size_t inSize, uint64_t first, uint64_t end,
                        uint8_t* out) const = 0;
};

// Reads the spool from its start (rewound first) and writes all `records` records to out.
// The first failure in the order of a serial close is returned: a read or write, or the first
// piece whose layout failed.
Status LayOutSpool(Scratch& spool, const SpoolMarks& marks, uint64_t records,
                   const PieceLayout& layout, Sink& out);

// A piece holds whole marks, about this many bytes of spool and output together.
inline constexpr size_t kDefaultPieceBytes = size_t{1} << 19;
// Tests: smaller pieces (1: one mark each) and a fixed number of worker threads (0: chosen
// from the processors; 1 and more: that many, even for a table of one piece).
void SetSpoolPieceBytes(size_t bytes);
void SetSpoolLayoutWorkers(unsigned workers);

}  // namespace tblw
