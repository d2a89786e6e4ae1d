// Records handed over in lanes: several threads of the host each fill blocks of consecutive
// records, and the thread that drains them hands every block to the writer in block order,
// record by record, exactly as one caller would have. At most `inFlight` blocks are filled or
// waiting at once, so memory does not grow with the table. A block that ends the run (its
// host met a failure at the record after its last one) is the last one drained: nothing of a
// later block reaches the writer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/writer.h"

namespace tblw {

class RecordLanes {
 public:
  // For `blocks` blocks of records of `variables` values each. With a writer that lays its
  // records out in lanes (Writer::laysOutInLanes), each lane lays out its records as they are
  // completed into a block of the writer's (Writer::makeLaneBlock), and only that block waits
  // to be taken. Throws std::bad_alloc.
  RecordLanes(std::span<const Variable> variables, uint32_t blocks, uint32_t inFlight,
              const Writer* layingOut);
  RecordLanes(const RecordLanes&) = delete;
  RecordLanes& operator=(const RecordLanes&) = delete;

  // Waits until block, whose first record is firstRecord (counted from 0), may be filled: the
  // lane that fills it (its slot), or -1 once the run has stopped before it.
  int32_t open(uint32_t block, uint64_t firstRecord);
  // The values of the record being filled in a lane; false for an index outside the record.
  // May throw std::bad_alloc.
  bool setNumber(int32_t lane, int32_t index, double number);
  // error: the text is a worksheet's error cell (Value::error).
  bool setText(int32_t lane, int32_t index, const char* text, bool error = false);
  bool setMissing(int32_t lane, int32_t index);
  // The record filled is complete. False once the run has stopped, or when the record cannot
  // be laid out (its block then ends the run with the failure): the lane fills no more.
  bool write(int32_t lane);
  // The block is complete; with endsRun its records are the run's last. A failure of the lane
  // itself (it ran out of memory) ends the run there with that failure.
  void close(int32_t lane, bool endsRun, Status failure = Status::Ok());
  // The lane could not keep a value (out of memory): its block ends the run with failure.
  void fail(int32_t lane, Status failure);

  enum class End { All, EndedEarly, Failed };
  // Hands each record of every block, in order, to write (or, laid out, each block with its
  // first record and number of records to take), until all blocks are drained, a block ends
  // the run or a write fails (*failure then says why). Stops the lanes either way.
  End drain(const std::function<Status(std::span<const Value>)>& write,
            const std::function<Status(LaneBlock&, uint64_t, size_t)>& take, Status* failure);
  // No lane fills anything from now on.
  void stop();

 private:
  struct Kept {  // a value while its block fills: its text by place, since the texts grow
    ValueKind kind = ValueKind::Missing;
    double number = 0.0;
    size_t at = 0;
    size_t size = 0;
    bool error = false;
  };
  enum class State { Free, Filling, Done };
  struct Slot {
    State state = State::Free;
    uint32_t block = 0;
    uint64_t firstRecord = 0;
    bool endsRun = false;
    Status failure;
    size_t records = 0;
    // records + 1 rows, the last one the record being filled; laid out, that one alone
    std::vector<Kept> values;
    std::vector<char> texts;
    std::unique_ptr<LaneBlock> laidOut;  // laid out: the block's records
    std::vector<Value> row;  // laid out: the record being laid out
  };
  void viewRow(const Slot& s, const Kept* kept, std::vector<Value>& row) const;
  Kept* value(int32_t lane, int32_t index);

  std::span<const Variable> variables_;
  const Writer* layingOut_;
  size_t width_;  // values per record
  uint32_t blocks_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable room_;   // a slot came free, or the run stopped
  std::condition_variable ready_;  // a block was closed
  uint32_t drained_ = 0;           // blocks handed to the writer
  bool stopped_ = false;
  std::atomic<bool> halted_{false};  // stopped_, read by every record without the lock
};

}  // namespace tblw
