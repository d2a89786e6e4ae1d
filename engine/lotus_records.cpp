// Record builders of the Lotus family; layouts in lotus_records.h.
#include "engine/lotus_records.h"

#include <algorithm>

namespace tblw::lotus {
namespace {

// The body length field is a u16.
constexpr size_t kMaxBody = 0xFFFF;

// The length goes out before the body and is not patched later, so it must equal the bytes the
// caller then appends. A reader steps from record to record by it.
void RecordHeader(le::Bytes& out, uint16_t opcode, uint16_t length) {
  le::PutU16(out, opcode);
  le::PutU16(out, length);
}

// Both forms take five bytes, as kCellHeaderLength must say. For a column below 256 they even
// match: column 3 is 03 00 either way, the second byte being the sheet or the high half of the
// column.
void CellHeader(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                uint16_t row) {
  le::PutU8(out, format);
  if (address == CellAddress::Quattro) {
    le::PutU8(out, static_cast<uint8_t>(column));
    le::PutU8(out, 0);  // sheet: one sheet per file
  } else {
    le::PutU16(out, column);
  }
  le::PutU16(out, row);
}

}  // namespace

void BofRecord(le::Bytes& out, uint16_t version) {
  RecordHeader(out, kBofOpcode, kBofLength);
  le::PutU16(out, version);
}

// The header is the whole record: EOF has no body.
void EofRecord(le::Bytes& out) { RecordHeader(out, kEofOpcode, 0); }

void CalcModeRecord(le::Bytes& out, uint8_t mode) {
  RecordHeader(out, kCalcModeOpcode, kCalcModeLength);
  le::PutU8(out, mode);
}

void CalcOrderRecord(le::Bytes& out, uint8_t order) {
  RecordHeader(out, kCalcOrderOpcode, kCalcOrderLength);
  le::PutU8(out, order);
}

void RangeRecord(le::Bytes& out, uint16_t firstColumn, uint16_t firstRow, uint16_t lastColumn,
                 uint16_t lastRow) {
  RecordHeader(out, kRangeOpcode, kRangeLength);
  le::PutU16(out, firstColumn);
  le::PutU16(out, firstRow);
  le::PutU16(out, lastColumn);
  le::PutU16(out, lastRow);
}

void ColumnWidthRecord(le::Bytes& out, uint16_t column, uint8_t width) {
  RecordHeader(out, kColumnWidthOpcode, kColumnWidthLength);
  le::PutU16(out, column);
  le::PutU8(out, width);
}

void LabelFormatRecord(le::Bytes& out, char prefix) {
  RecordHeader(out, kLabelFormatOpcode, kLabelFormatLength);
  le::PutU8(out, static_cast<uint8_t>(prefix));
}

void IntegerRecord(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                   uint16_t row, int16_t value) {
  RecordHeader(out, kIntegerOpcode, kIntegerLength);
  CellHeader(out, address, format, column, row);
  // The cast keeps the two's complement bits, so -2 is stored as 0xFFFE.
  le::PutU16(out, static_cast<uint16_t>(value));
}

void NumberRecord(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                  uint16_t row, double value) {
  RecordHeader(out, kNumberOpcode, kNumberLength);
  CellHeader(out, address, format, column, row);
  le::PutF64(out, value);
}

// The text is cut first and measured afterwards, because the header with the length precedes it in
// the buffer. Either form adds two bytes to the text: the prefix, and a length byte or a NUL.
void LabelRecord(le::Bytes& out, CellAddress address, LabelText form, uint8_t format,
                 uint16_t column, uint16_t row, char prefix, std::string_view text) {
  size_t length = 0;
  if (form == LabelText::LengthPrefixed) {
    // The cut keeps the size within its single byte: 300 bytes of text become 255.
    text = text.substr(0, kLengthPrefixedMax);
    length = kCellHeaderLength + 2 + text.size();  // prefix, length byte, text
  } else {
    // A reader stops at the first NUL: never write bytes after one.
    text = text.substr(0, std::min(text.find('\0'), kMaxBody - kCellHeaderLength - 2));
    // When the text has no NUL, find gives npos and the size limit decides. The length then comes
    // to at most kMaxBody, so the cast to u16 below loses nothing. A text of "ab", NUL, "cd" keeps
    // "ab", and the length is kCellHeaderLength + 4.
    length = kCellHeaderLength + 1 + text.size() + 1;  // prefix, text, NUL
  }
  RecordHeader(out, kLabelOpcode, static_cast<uint16_t>(length));
  CellHeader(out, address, format, column, row);
  le::PutU8(out, static_cast<uint8_t>(prefix));
  // This byte counts the text alone, without the prefix, unlike the record's length.
  if (form == LabelText::LengthPrefixed) le::PutU8(out, static_cast<uint8_t>(text.size()));
  le::PutBytes(out, text.data(), text.size());
  if (form == LabelText::NulTerminated) le::PutU8(out, 0);
}

}  // namespace tblw::lotus
