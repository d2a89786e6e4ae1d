#include "export/record_lanes.h"

#include <algorithm>
#include <climits>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "outside/capabilities.h"
#include "outside/engine.h"
#include "outside/worksheet.h"
#include "platform/module_function.h"

namespace {

// Below this many cells a lane would not pay for its thread: one lane per this many, and a
// run of fewer than two lanes' worth keeps to one thread (start-up and small exports).
constexpr int64_t kCellsPerLane = 250000;
constexpr uint32_t kMostLanes = 16;
// A block holds about this many cells (at most kMostBlockRows rows), and each lane has two
// blocks in flight: one it fills while its last waits to be written.
constexpr int64_t kBlockCells = 32768;
constexpr int32_t kMostBlockRows = 4096;
constexpr int32_t kBlocksInFlightPerLane = 2;

int32_t forcedLanes = 0;
int32_t lastRunLanes = 0;
int32_t forcedBlockRows = 0;

struct Tuning {
  int32_t lanes = 1;
  int32_t blockRows = 1;
};

Tuning TuningFor(const RecordRange& range) {
  Tuning t;
  t.lanes = LanesFor(int64_t{range.rowCount} * range.colCount, INT32_MAX);
  if (t.lanes < 2 && forcedLanes == 0) return Tuning{1, 0};
  t.blockRows = forcedBlockRows > 0
                    ? forcedBlockRows
                    : static_cast<int32_t>(std::clamp<int64_t>(
                          kBlockCells / std::max(range.colCount, 1), 1, kMostBlockRows));
  return t;
}

// What the lanes share.
struct Shared {
  Shared(const RecordRange& r, const GsLaneCalls& c) : range(r), calls(c) {}
  const RecordRange& range;
  const GsLaneCalls& calls;
  int32_t blockRows = 1;
  int32_t blocks = 0;
  std::atomic<int32_t> next{0};     // the next block to take
  std::atomic<bool> failed{false};  // a cell could not be read: no more blocks are taken
  std::mutex mutex;
  std::condition_variable started;
  int go = 0;  // 1: fill, -1: the lanes are not used after all
};

// One lane's own cell record, text buffer and number.
struct LaneState {
  CellRecord record{};
  std::unique_ptr<char[]> text = std::make_unique<char[]>(kCellTextSize);
  double number = 0.0;
};

void HandOverInLane(const Shared& s, int32_t lane, int32_t k, HandCall call, const char* text,
                    const double& number) {
  const GsEnvironment h = s.range.handle;
  switch (call) {
    case HandCall::String: s.calls.setString(h, lane, k, text); break;
    case HandCall::NumberData: s.calls.setData(h, lane, k, &number); break;
    case HandCall::TextData: s.calls.setData(h, lane, k, text); break;
    case HandCall::Missing: s.calls.setMissing(h, lane, k); break;
  }
}

// Fills the rows of one block; false when the lane is to stop (a cell could not be read, or
// the run has stopped).
bool FillBlock(Shared& s, LaneState& state, int32_t block, int32_t lane) {
  const RecordRange& r = s.range;
  const int32_t first = block * s.blockRows;
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + s.blockRows,
                                                              r.rowCount));
  char* const text = state.text.get();
  for (int32_t j = first; j < last; ++j) {
    for (int32_t k = 0; k < r.colCount; ++k) {
      if (ReadCell(r.sheet, &state.record, r.colFirst + k, r.rowFirst + j, 1, 0) != 0) {
        s.failed.store(true, std::memory_order_relaxed);
        s.calls.closeBlock(r.handle, lane, 1);
        return false;
      }
      text[0] = '\0';
      const char* shown = text;
      const int32_t type = (*r.types)[static_cast<size_t>(k)];
      const int32_t result = ConvertCellInPlace(&state.record, type, text, &shown, &state.number,
                                                r.format, r.window, r.allStrings);
      // An error cell, as the loop on one thread hands it over.
      if (r.allStrings == 0 && result == kConvertMissing && r.errorCells != nullptr &&
          r.errorCells->Available() && s.calls.setError != nullptr &&
          r.errorCells->getCellError(&state.record, text, kCellTextSize) == 1) {
        s.calls.setError(r.handle, lane, k, text);
        continue;
      }
      HandOverInLane(s, lane, k, HandCallFor(r.allStrings, result, type), shown, state.number);
    }
    if (s.calls.writeRecord(r.handle, lane) < 0) {
      s.calls.closeBlock(r.handle, lane, 0);
      return false;
    }
  }
  s.calls.closeBlock(r.handle, lane, 0);
  return true;
}

void RunLane(Shared& s, LaneState& state) {
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.started.wait(lock, [&] { return s.go != 0; });
    if (s.go < 0) return;
  }
  // Blocks are taken in row order, and a lane that took one always opens and closes it: the
  // engine writes block after block and waits for each.
  while (!s.failed.load(std::memory_order_relaxed)) {
    const int32_t block = s.next.fetch_add(1, std::memory_order_relaxed);
    if (block >= s.blocks) return;
    const int32_t lane = s.calls.openBlock(s.range.handle, block, block * s.blockRows);
    if (lane < 0) return;
    if (!FillBlock(s, state, block, lane)) return;
  }
}

void Release(Shared& s, int go) {
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.go = go;
  }
  s.started.notify_all();
}

}  // namespace

int32_t LanesFor(int64_t cells, int64_t most) {
  if (forcedLanes > 0) return static_cast<int32_t>(std::min<int64_t>(forcedLanes, most));
  const int64_t worth = cells / kCellsPerLane;
  if (worth < 2) return 1;
  return static_cast<int32_t>(
      std::min<int64_t>({worth, GsProcessorsAvailable(), kMostLanes, most}));
}

void SetLaneTuning(int32_t lanes, int32_t blockRows) {
  forcedLanes = std::max(lanes, 0);
  forcedBlockRows = std::max(blockRows, 0);
}

int32_t LastRunLanes() { return lastRunLanes; }

bool WriteRecordsInLanes(const RecordRange& range, LoopEnd* end) {
  lastRunLanes = 0;
  const Tuning tuning = TuningFor(range);
  if (tuning.blockRows == 0 || range.rowCount <= 0 || range.colCount <= 0) return false;
  GsLaneCalls calls{};
  if (!SheetReadsInParallel(range.sheet) || !EngineTakesLanes(range.handle, &calls)) return false;

  Shared shared(range, calls);
  shared.blockRows = tuning.blockRows;
  shared.blocks = static_cast<int32_t>((int64_t{range.rowCount} + tuning.blockRows - 1) /
                                       tuning.blockRows);
  const int32_t lanes = std::min(tuning.lanes, shared.blocks);
  // Made here, before any thread starts: a lane allocates nothing.
  std::vector<LaneState> states(static_cast<size_t>(lanes));
  std::vector<std::thread> threads;
  threads.reserve(states.size());
  for (LaneState& state : states) {
    try {
      threads.emplace_back([&shared, &state] { RunLane(shared, state); });
    } catch (const std::system_error&) {
      break;  // as many lanes as there are threads to be had
    }
  }
  const auto joinAll = [&] {
    for (std::thread& t : threads) t.join();
  };
  const int32_t inFlight = static_cast<int32_t>(threads.size()) * kBlocksInFlightPerLane;
  if (threads.empty() || calls.begin(range.handle, shared.blocks, inFlight) < 0) {
    Release(shared, -1);
    joinAll();
    return false;
  }
  Release(shared, 1);
  lastRunLanes = static_cast<int32_t>(threads.size());
  const int32_t r = calls.end(range.handle);
  joinAll();
  if (r == 0) {
    *end = LoopEnd::Done;
  } else if (r > 0) {
    // As after a cell the loop on one thread could not read: a record in progress keeps the
    // user's file from being replaced by a part of the range.
    TBW_SetVarMissing(range.handle, 0);
    *end = LoopEnd::ReadFailed;
  } else {
    *end = LoopEnd::WriteFailed;
  }
  return true;
}
