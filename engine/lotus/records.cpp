// Record builders of the Lotus family; layouts in records.h. Each record is stored
// whole aside (or in place, for a label) and reaches the buffer in one append.
#include "engine/lotus/records.h"

#include <algorithm>

namespace tblw::lotus {
namespace {

// The body length field is a u16.
constexpr size_t kMaxBody = 0xFFFF;

// A record with a body of n bytes: the header stored, the body's place returned.
template <size_t N>
uint8_t* Header(uint8_t (&r)[N], uint16_t opcode) {
  static_assert(N >= kRecordHeaderLength && N - kRecordHeaderLength <= kMaxBody);
  le::StoreU16(r, opcode);
  le::StoreU16(r + 2, static_cast<uint16_t>(N - kRecordHeaderLength));
  return r + kRecordHeaderLength;
}

template <size_t N>
void Append(le::Bytes& out, const uint8_t (&r)[N]) {
  le::PutBytes(out, r, N);
}

}  // namespace

void BofRecord(le::Bytes& out, uint16_t version) {
  uint8_t r[kRecordHeaderLength + kBofLength];
  le::StoreU16(Header(r, kBofOpcode), version);
  Append(out, r);
}

void EofRecord(le::Bytes& out) {
  uint8_t r[kRecordHeaderLength];
  Header(r, kEofOpcode);
  Append(out, r);
}

void CalcModeRecord(le::Bytes& out, uint8_t mode) {
  uint8_t r[kRecordHeaderLength + kCalcModeLength];
  *Header(r, kCalcModeOpcode) = mode;
  Append(out, r);
}

void CalcOrderRecord(le::Bytes& out, uint8_t order) {
  uint8_t r[kRecordHeaderLength + kCalcOrderLength];
  *Header(r, kCalcOrderOpcode) = order;
  Append(out, r);
}

void RangeRecord(le::Bytes& out, uint16_t firstColumn, uint16_t firstRow, uint16_t lastColumn,
                 uint16_t lastRow) {
  uint8_t r[kRecordHeaderLength + kRangeLength];
  uint8_t* b = Header(r, kRangeOpcode);
  le::StoreU16(b + kRangeFirstColumnOffset, firstColumn);
  le::StoreU16(b + kRangeFirstRowOffset, firstRow);
  le::StoreU16(b + kRangeLastColumnOffset, lastColumn);
  le::StoreU16(b + kRangeLastRowOffset, lastRow);
  Append(out, r);
}

void ColumnWidthRecord(le::Bytes& out, uint16_t column, uint8_t width) {
  uint8_t r[kRecordHeaderLength + kColumnWidthLength];
  uint8_t* b = Header(r, kColumnWidthOpcode);
  le::StoreU16(b, column);
  b[2] = width;
  Append(out, r);
}

void LabelFormatRecord(le::Bytes& out, char prefix) {
  uint8_t r[kRecordHeaderLength + kLabelFormatLength];
  *Header(r, kLabelFormatOpcode) = static_cast<uint8_t>(prefix);
  Append(out, r);
}

void IntegerRecord(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                   uint16_t row, int16_t value) {
  uint8_t r[kIntegerRecordSize];
  StoreIntegerRecord(r, address, format, column, row, value);
  Append(out, r);
}

void NumberRecord(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                  uint16_t row, double value) {
  uint8_t r[kNumberRecordSize];
  StoreNumberRecord(r, address, format, column, row, value);
  Append(out, r);
}

std::string_view LabelKeeps(LabelText form, std::string_view text) {
  if (form == LabelText::LengthPrefixed) return text.substr(0, kLengthPrefixedMax);
  // A reader stops at the first NUL: never write bytes after one.
  return text.substr(0, std::min(text.find('\0'), kMaxBody - kCellHeaderLength - 2));
}

void LabelRecord(le::Bytes& out, CellAddress address, LabelText form, uint8_t format,
                 uint16_t column, uint16_t row, char prefix, std::string_view text) {
  const std::string_view kept = LabelKeeps(form, text);
  const size_t at = out.size();
  out.resize(at + LabelRecordSize(kept));
  StoreLabelRecord(out.data() + at, address, form, format, column, row, prefix, kept);
}

}  // namespace tblw::lotus
