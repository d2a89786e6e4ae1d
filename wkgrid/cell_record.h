// The worksheet library's thirteen bytes of a cell record: where the cell is, which worksheet
// it belongs to and how far a formula has been resolved. No pointer is kept, so the record is
// 16 bytes on every build and a stale or garbage record is recognised.
//
//   0..3  column, little-endian        10  DateKind
//   4..7  row, little-endian           11  tag: 0xA0 | formula stage
//   8..9  worksheet slot               12..13  worksheet generation
//   14    FormatCategory               15  CellKind
#ifndef GRIDSEND_WKGRID_CELL_RECORD_H
#define GRIDSEND_WKGRID_CELL_RECORD_H

#include <cstdint>

#include "outside/cell_record.h"
#include "wkgrid/sheet.h"

namespace wk {

enum FormulaStage : uint8_t {
  StageUnresolved = 0,
  StageChainedOnce = 1,  // a chained formula resolved once: still a formula
  StageResolved = 2,
};

struct RecordPlace {
  Sheet* sheet = nullptr;
  Cell* cell = nullptr;
  uint8_t stage = 0;
};

void FillRecord(CellRecord& record, GsSheet handle, int32_t column, int32_t row,
                const Cell& cell);
// The worksheet and the cell a record names, both null for a record that names no live cell.
RecordPlace LocateRecord(const CellRecord* record);
void SetRecordStage(CellRecord& record, uint8_t stage);

}  // namespace wk

#endif
