// Builders of the BIFF8 worksheet records.
#include "engine/biff_cells.h"

namespace tblw::biff {

// The row bounds take 32 bits because each limit is one past the last used index: a full sheet
// ends at row 65,535, so its limit of 65,536 would wrap to 0 in 16 bits. A column limit of 256
// fits.
void PutDimensions(Bytes& out, uint32_t firstRow, uint32_t rowLimit, uint16_t firstColumn,
                   uint16_t columnLimit) {
  const size_t d = AppendRecord(out, dimensions::kId, dimensions::kLength);
  le::SetU32(out, d + dimensions::kFirstRow, firstRow);
  le::SetU32(out, d + dimensions::kRowLimit, rowLimit);
  le::SetU16(out, d + dimensions::kFirstColumn, firstColumn);
  le::SetU16(out, d + dimensions::kColumnLimit, columnLimit);
  le::SetU16(out, d + dimensions::kReserved, 0);
}

// The cell holds a bare double, so a date differs from a number only through xfIndex, which
// selects its display format. The value is not checked here; callers pass finite numbers.
void PutNumber(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex, double value) {
  const size_t d = AppendRecord(out, number::kId, number::kLength);
  le::SetU16(out, d + number::kRow, row);
  le::SetU16(out, d + number::kColumn, column);
  le::SetU16(out, d + number::kXf, xfIndex);
  SetF64(out, d + number::kValue, value);
}

// sstIndex is the text's zero-based position in the shared string table, so it must follow the
// order in which the table is written.
void PutLabelSst(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex,
                 uint32_t sstIndex) {
  const size_t d = AppendRecord(out, labelsst::kId, labelsst::kLength);
  le::SetU16(out, d + labelsst::kRow, row);
  le::SetU16(out, d + labelsst::kColumn, column);
  le::SetU16(out, d + labelsst::kXf, xfIndex);
  le::SetU32(out, d + labelsst::kString, sstIndex);
}

// Top row and left column 0 make the sheet open at its first cell.
void PutWindow2(Bytes& out) {
  const size_t d = AppendRecord(out, window2::kId, window2::kLength);
  le::SetU16(out, d + window2::kFlags, window2::kDefaultFlags);
  le::SetU16(out, d + window2::kTopRow, 0);
  le::SetU16(out, d + window2::kLeftColumn, 0);
  le::SetU16(out, d + window2::kGridColor, window2::kDefaultGridColor);
  le::SetU16(out, d + window2::kPageBreakZoom, 0);  // 0: the default zoom
  le::SetU16(out, d + window2::kNormalZoom, 0);
}

}  // namespace tblw::biff
