// The three bytes of a cell record that the plug-in reads.
#pragma once

#include <cstdint>

#include "outside/cell_record.h"

// Picks single bytes out of a raw cell record and groups the kind byte for column typing and cell
// conversion.
inline uint8_t CellKindOf(const CellRecord& r) { return r.bytes[CELL_KIND_BYTE]; }
inline uint8_t DateKindOf(const CellRecord& r) { return r.bytes[CELL_DATE_KIND_BYTE]; }
inline uint8_t FormatCategoryOf(const CellRecord& r) { return r.bytes[CELL_FORMAT_CATEGORY_BYTE]; }

inline bool IsTextKind(uint8_t kind) {
  return (kind >= CELL_KIND_TEXT && kind <= CELL_KIND_TEXT_LAST) || kind == CELL_KIND_TEXT_WIDE;
}
// Column typing skips these cells, and a column with nothing else becomes String.
inline bool IsPassedOver(uint8_t kind) {
  return kind == CELL_KIND_EMPTY || kind == CELL_KIND_SKIPPED;
}
