// The record loop in lanes: where the worksheet library says the sheet may be read from
// several threads and the engine says the output takes its records in lanes, the rows are
// read and converted on up to N threads, each taking blocks of consecutive rows in turn with
// its own cell record, text buffer and number, while the engine writes the blocks in row
// order. The file, the messages and the exit are the one-thread loop's: the first failure in
// row order is the one reported, and nothing of a later block reaches the file.
#pragma once

#include <cstdint>
#include <vector>

#include "export/column_typing.h"
#include "export/convert_cell.h"
#include "outside/abi.h"
#include "outside/error_cells.h"

// What the record loop reads and writes.
struct RecordRange {
  GsWindow window = 0;
  GsSheet sheet = 0;
  GsEnvironment handle = -1;
  int32_t colFirst = 0, rowFirst = 0, colCount = 0, rowCount = 0;
  int32_t format = 0;
  int32_t allStrings = 0;
  const std::vector<int32_t>* types = nullptr;
  // Our own libraries' calls for error cells (error_cells.h); none with a host's.
  const ErrorCellCalls* errorCells = nullptr;
};

enum class LoopEnd { Done, ReadFailed, WriteFailed };

// Which engine call takes a converted cell.
enum class HandCall { String, NumberData, TextData, Missing };
inline HandCall HandCallFor(int32_t allStrings, int32_t result, int32_t columnType) {
  if (allStrings != 0) return HandCall::String;
  switch (result) {
    case kConvertNumber: return HandCall::NumberData;
    // A text variable takes the text as its data. A numeric or date variable would read the
    // bytes of a text handed as data as a double: give it the text as a text.
    case kConvertText: return columnType == kColumnString ? HandCall::TextData : HandCall::String;
    default: return HandCall::Missing;
  }
}

// The record loop in lanes, where both libraries allow it and the run is large enough to
// gain: true, with how it ended in *end. False when nothing was handed over and the records
// are to go one at a time.
bool WriteRecordsInLanes(const RecordRange& range, LoopEnd* end);

// The threads a part of the run of `cells` cell reads takes, at most `most`: 1 below two
// lanes' worth (start-up and small exports do not pay for threads), else one per lane's worth,
// at most one per processor the process may run on and at most 16 (or as the tests tune it).
int32_t LanesFor(int64_t cells, int64_t most);

// Tests: the lanes and the rows of a block every run takes (lanes 0: chosen from the
// processors and the run's size, blockRows 0: from the run's columns).
void SetLaneTuning(int32_t lanes, int32_t blockRows);
// Tests: the lanes the last record loop ran on (0: one at a time, through the run's calls).
int32_t LastRunLanes();
