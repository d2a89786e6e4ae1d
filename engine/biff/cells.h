// Builders of the BIFF8 records of a worksheet substream: its extent, its cells and its window.
// One builder per record, named after it, with the record's id, length and field offsets.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/biff/record.h"

namespace tblw::biff {

namespace dimensions {
inline constexpr uint16_t kId = 0x0200;
inline constexpr uint16_t kLength = 14;
inline constexpr size_t kFirstRow = 0, kRowLimit = 4, kFirstColumn = 8, kColumnLimit = 10,
                        kReserved = 12;
}  // namespace dimensions
// DIMENSIONS: the used rows [firstRow, rowLimit) and columns [firstColumn, columnLimit); all
// zero for an empty sheet.
void PutDimensions(Bytes& out, uint32_t firstRow, uint32_t rowLimit, uint16_t firstColumn,
                   uint16_t columnLimit);

namespace number {
inline constexpr uint16_t kId = 0x0203;
inline constexpr uint16_t kLength = 14;
inline constexpr size_t kRow = 0, kColumn = 2, kXf = 4, kValue = 6;
}  // namespace number
// NUMBER: an IEEE double in a cell.
void PutNumber(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex, double value);

namespace labelsst {
inline constexpr uint16_t kId = 0x00FD;
inline constexpr uint16_t kLength = 10;
inline constexpr size_t kRow = 0, kColumn = 2, kXf = 4, kString = 6;
}  // namespace labelsst
// LABELSST: a text cell naming string `sstIndex` of the shared string table.
void PutLabelSst(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex, uint32_t sstIndex);

namespace boolerr {
inline constexpr uint16_t kId = 0x0205;
inline constexpr uint16_t kLength = 8;
inline constexpr size_t kRow = 0, kColumn = 2, kXf = 4, kValue = 6, kIsError = 7;
}  // namespace boolerr
// The error code of an error text, or -1 for a text that is none of the seven errors a BIFF8
// cell holds.
int BiffErrorCode(std::string_view text);
// BOOLERR with fError set: an error cell of that code.
void PutErrorCell(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex, uint8_t code);

namespace window2 {
inline constexpr uint16_t kId = 0x023E;
inline constexpr uint16_t kLength = 18;
inline constexpr size_t kFlags = 0, kTopRow = 2, kLeftColumn = 4, kGridColor = 6,
                        kPageBreakZoom = 10, kNormalZoom = 12, kReserved = 14;
// Grid lines, headers, zero values, default header colour, outline symbols, the sheet selected
// and shown.
inline constexpr uint16_t kDefaultFlags = 0x06B6;
inline constexpr uint16_t kDefaultGridColor = 64;
}  // namespace window2
// WINDOW2 of the one (selected) sheet, scrolled to A1.
void PutWindow2(Bytes& out);

}  // namespace tblw::biff
