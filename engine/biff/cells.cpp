// Builders of the BIFF8 worksheet records.
#include "engine/biff/cells.h"

namespace tblw::biff {

// Appends fixed-length BIFF8 records to a byte buffer, little-endian, with lengths and field
// offsets taken from the header. Most builders let AppendRecord make the room and then fill the
// body from the offset it returns, while the two commonest cell records are assembled on the
// stack. No state is kept between calls, so the order of records is the caller's affair. The
// limits passed here are one past the last used: cells in rows 0 to 9 give a rowLimit of 10.
void PutDimensions(Bytes& out, uint32_t firstRow, uint32_t rowLimit, uint16_t firstColumn,
                   uint16_t columnLimit) {
  const size_t d = AppendRecord(out, dimensions::kId, dimensions::kLength);
  le::SetU32(out, d + dimensions::kFirstRow, firstRow);
  le::SetU32(out, d + dimensions::kRowLimit, rowLimit);
  le::SetU16(out, d + dimensions::kFirstColumn, firstColumn);
  le::SetU16(out, d + dimensions::kColumnLimit, columnLimit);
  le::SetU16(out, d + dimensions::kReserved, 0);
}

// The two records of nearly every cell are built aside and appended whole.
void PutNumber(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex, double value) {
  // The array starts uninitialised, so the stores below must cover every byte: the id and length,
  // then 2 + 2 + 2 + 8 = 14 bytes of body.
  uint8_t r[kRecordHeaderSize + number::kLength];
  uint8_t* d = r + kRecordHeaderSize;
  le::StoreU16(r, number::kId);
  le::StoreU16(r + 2, number::kLength);
  le::StoreU16(d + number::kRow, row);
  le::StoreU16(d + number::kColumn, column);
  le::StoreU16(d + number::kXf, xfIndex);
  le::StoreF64(d + number::kValue, value);
  le::PutBytes(out, r, sizeof r);
}

void PutLabelSst(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex,
                 uint32_t sstIndex) {
  // The same scheme with a 10-byte body: row, column and format at 2 bytes each, then a 4-byte
  // string index.
  uint8_t r[kRecordHeaderSize + labelsst::kLength];
  uint8_t* d = r + kRecordHeaderSize;
  le::StoreU16(r, labelsst::kId);
  le::StoreU16(r + 2, labelsst::kLength);
  le::StoreU16(d + labelsst::kRow, row);
  le::StoreU16(d + labelsst::kColumn, column);
  le::StoreU16(d + labelsst::kXf, xfIndex);
  le::StoreU32(d + labelsst::kString, sstIndex);
  le::PutBytes(out, r, sizeof r);
}

// The match is exact, case included. Code 0 is a real result (#NULL!), so a caller must test for a
// negative value, not for zero, and must not pass -1 on to PutErrorCell.
int BiffErrorCode(std::string_view text) {
  struct Error {
    std::string_view text;
    uint8_t code;
  };
  static constexpr Error kErrors[] = {{"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F},
                                      {"#REF!", 0x17},  {"#NAME?", 0x1D},  {"#NUM!", 0x24},
                                      {"#N/A", 0x2A}};
  for (const Error& e : kErrors)
    if (e.text == text) return e.code;
  return -1;
}

void PutErrorCell(Bytes& out, uint16_t row, uint16_t column, uint16_t xfIndex, uint8_t code) {
  const size_t d = AppendRecord(out, boolerr::kId, boolerr::kLength);
  le::SetU16(out, d + boolerr::kRow, row);
  le::SetU16(out, d + boolerr::kColumn, column);
  le::SetU16(out, d + boolerr::kXf, xfIndex);
  out[d + boolerr::kValue] = code;
  // BOOLERR holds booleans and errors in the same value byte; without this flag, 0x07 would not be
  // read as #DIV/0!.
  out[d + boolerr::kIsError] = 1;
}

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
