// A large table's records go to its writer on a thread of their own, so that laying them out
// overlaps with the caller reading its cells and setting the next ones. Records are handed over
// in batches, with copies of their texts; the writer sees them in order, exactly as it would
// one call at a time. A record that fails is reported by a later TBW_WriteRecord or at
// TBW_CloseFiles, with its own message, and no record after it reaches the writer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/core/output_file.h"
#include "engine/core/writer.h"

namespace tblw {

class RecordPipeline {
 public:
  // Starts the thread; throws std::system_error when there is none to be had.
  RecordPipeline(Writer& writer, OutputFile& output, size_t variables);
  RecordPipeline(const RecordPipeline&) = delete;
  RecordPipeline& operator=(const RecordPipeline&) = delete;
  // Stops after the batch in hand; records still queued are dropped.
  ~RecordPipeline();

  // Queues one record. The failure of an earlier record, when one has failed.
  Status push(std::span<const Value> values, uint64_t index);
  // Sets values[i] to a copy of the text, made in the batch being filled, where push finds it:
  // a text set while a pipeline runs is copied once on its way to the writer, not once into
  // the variable and again into the batch. When the batch's texts must grow, the views of the
  // record's texts kept before follow them. Throws std::bad_alloc.
  void keepText(std::span<Value> values, size_t i, const char* text, size_t size);
  // The record being set is not pushed: the texts kept for it are forgotten.
  void dropRecord();
  // Waits until every queued record is written: the first failure, if any.
  Status drain();

 private:
  // Sized for a whole batch once; a batch in use only counts what it holds.
  struct Batch {
    uint64_t first = 0;
    size_t records = 0;
    std::vector<Value> values;   // records x variables; texts point into `texts` once handed over
    std::vector<size_t> textAt;  // per value, where its text starts in `texts`
    std::vector<char> texts;     // grows, never shrinks
    size_t textBytes = 0;        // of `texts` in use
    void clear() {
      records = 0;
      textBytes = 0;
    }
  };

  void handOver();  // the batch being filled to the thread, once it is free
  void run();

  // What the caller touches for every record, what the thread touches, and what they share
  // each sit on cache lines of their own: a line written by one and read by the other would
  // move between their processors on every record.
  static constexpr size_t kLine = 64;
  Writer& writer_;
  OutputFile& output_;
  size_t variables_;
  size_t batchRecords_;  // records a batch holds at most
  alignas(kLine) Batch filling_;  // the caller's
  // The record being set: which of its values keepText put into `filling_` (their offsets in
  // its textAt, in the record's row), and the bytes they take after its textBytes.
  std::vector<uint8_t> kept_;
  size_t keptBytes_ = 0;
  alignas(kLine) Batch ready_;    // the thread's while `busy_`
  alignas(kLine) std::atomic<bool> failed_{false};
  alignas(kLine) std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false;
  bool stopping_ = false;
  Status failure_;  // guarded by mutex_; set once
  std::thread thread_;
};

// Hands one record to the writer: its status, or the output's failure that the writer missed
// (a writer that missed an error of its output still may not complete the file).
Status WriteRecord(Writer& writer, const OutputFile& output, std::span<const Value> values,
                   uint64_t index);

// From which record on a table's records go through a pipeline, for writers worth one: a
// small table is written in the caller's thread, one call at a time. Tests move it (0: from
// the first record, UINT64_MAX: never).
inline constexpr uint64_t kDefaultPipelineFromRecord = 256;
uint64_t PipelineFromRecord();
void SetPipelineFromRecord(uint64_t record);

}  // namespace tblw
