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

#include <bit>
#include <cstdint>
#include <cstring>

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

namespace record_bytes {

inline constexpr uint8_t TagMask = 0xF0;
inline constexpr uint8_t Tag = 0xA0;

inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace record_bytes

// Inline, as the two run for every cell read: filled by ReadCell, located again by each call
// the record is handed to.
inline void FillRecord(CellRecord& record, GsSheet handle, int32_t column, int32_t row,
                       uint8_t kind, uint8_t formatCategory, uint8_t dateKind) {
  using namespace record_bytes;
  // Built aside and copied whole: stores through the caller's record would be made byte by
  // byte, as they may alias anything. On a little-endian machine (both builds) the fields are
  // copied in as they are, two 8-byte halves, rather than put together byte by byte.
  uint8_t b[sizeof record.bytes];
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t low = static_cast<uint32_t>(column) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32);
    const uint64_t high = (handle & 0xFFFF) | (uint64_t{dateKind} << 16) |
                          (uint64_t{Tag | StageUnresolved} << 24) |
                          (static_cast<uint64_t>((handle >> 16) & 0xFFFF) << 32) |
                          (uint64_t{formatCategory} << 48) | (uint64_t{kind} << 56);
    std::memcpy(b, &low, 8);
    std::memcpy(b + 8, &high, 8);
  } else {
    PutU32(b + 0, static_cast<uint32_t>(column));
    PutU32(b + 4, static_cast<uint32_t>(row));
    PutU16(b + 8, static_cast<uint16_t>(handle & 0xFFFF));
    b[CELL_DATE_KIND_BYTE] = dateKind;
    b[11] = Tag | StageUnresolved;
    PutU16(b + 12, static_cast<uint16_t>((handle >> 16) & 0xFFFF));
    b[CELL_FORMAT_CATEGORY_BYTE] = formatCategory;
    b[CELL_KIND_BYTE] = kind;
  }
  std::memcpy(record.bytes, b, sizeof b);
}
inline void FillRecord(CellRecord& record, GsSheet handle, int32_t column, int32_t row,
                       const Cell& cell) {
  FillRecord(record, handle, column, row, cell.kind, cell.formatCategory, cell.dateKind);
}

// The worksheet and the cell a record names, both null for a record that names no live cell.
inline RecordPlace LocateRecord(const CellRecord* record) {
  using namespace record_bytes;
  RecordPlace place;
  if (record == nullptr) return place;
  const uint8_t* b = record->bytes;
  if ((b[11] & TagMask) != Tag || (b[11] & 0x0F) > StageResolved) return place;
  Sheet* sheet = FindSheetBySlot(GetU16(b + 8), GetU16(b + 12));
  if (sheet == nullptr) return place;
  Cell* cell = sheet->At(static_cast<int32_t>(GetU32(b + 0)), static_cast<int32_t>(GetU32(b + 4)));
  if (cell == nullptr) return place;
  place.sheet = sheet;
  place.cell = cell;
  place.stage = b[11] & 0x0F;
  return place;
}

void SetRecordStage(CellRecord& record, uint8_t stage);

}  // namespace wk

#endif
