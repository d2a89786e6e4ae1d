// Record builders of the worksheet files of the Lotus family (1-2-3 release 1A .wks,
// Symphony .wrk, Quattro Pro for DOS .wq1). One builder per record, named after it, fields in
// the order of the published layout ("Worksheet File Format", 1984): a u16 opcode, a u16 body
// length, the body, all little-endian. Each builder appends one whole record to a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/le_bytes.h"

namespace tblw::lotus {

// Opcodes.
inline constexpr uint16_t kBofOpcode = 0x0000;
inline constexpr uint16_t kEofOpcode = 0x0001;
inline constexpr uint16_t kCalcModeOpcode = 0x0002;
inline constexpr uint16_t kCalcOrderOpcode = 0x0003;
inline constexpr uint16_t kRangeOpcode = 0x0006;
inline constexpr uint16_t kColumnWidthOpcode = 0x0008;
inline constexpr uint16_t kIntegerOpcode = 0x000D;
inline constexpr uint16_t kNumberOpcode = 0x000E;
inline constexpr uint16_t kLabelOpcode = 0x000F;
inline constexpr uint16_t kLabelFormatOpcode = 0x0029;

// Record header: opcode at 0, body length at 2, body from 4.
inline constexpr size_t kRecordHeaderLength = 4;

// BOF: the file's version word.
inline constexpr uint16_t kBofLength = 2;
inline constexpr uint16_t kBofWks = 0x0404;  // 1-2-3 release 1A
inline constexpr uint16_t kBofWrk = 0x0405;  // Symphony
inline constexpr uint16_t kBofWq1 = 0x5120;  // Quattro Pro for DOS

// CALCMODE and CALCORDER: one byte each.
inline constexpr uint16_t kCalcModeLength = 1;
inline constexpr uint8_t kCalcModeAutomatic = 0xFF;
inline constexpr uint16_t kCalcOrderLength = 1;
inline constexpr uint8_t kCalcOrderNatural = 0x00;

// RANGE, the active area: first column, first row, last column, last row (u16 each).
inline constexpr uint16_t kRangeLength = 8;
inline constexpr size_t kRangeFirstColumnOffset = 0;
inline constexpr size_t kRangeFirstRowOffset = 2;
inline constexpr size_t kRangeLastColumnOffset = 4;
inline constexpr size_t kRangeLastRowOffset = 6;
// The area of a sheet without cells.
inline constexpr uint16_t kRangeEmpty = 0xFFFF;

// Column width (COLW1): u16 column, u8 width in characters.
inline constexpr uint16_t kColumnWidthLength = 3;

// LABELFMT: the default label prefix of new entries.
inline constexpr uint16_t kLabelFormatLength = 1;

// Cells. The body starts with a 5-byte header: the format byte, then the address. Lotus
// addresses a cell by a u16 column and a u16 row; Quattro Pro by a u8 column, a u8 sheet and
// a u16 row.
enum class CellAddress { Lotus, Quattro };
inline constexpr size_t kCellFormatOffset = 0;
inline constexpr size_t kCellColumnOffset = 1;
inline constexpr size_t kCellSheetOffset = 2;  // Quattro Pro only
inline constexpr size_t kCellRowOffset = 3;
inline constexpr size_t kCellHeaderLength = 5;
inline constexpr uint16_t kIntegerLength = kCellHeaderLength + 2;
inline constexpr uint16_t kNumberLength = kCellHeaderLength + 8;

// The format byte: bit 7 protection, bits 6..4 the type, bits 3..0 the decimals or, for the
// special type 7, the kind below.
inline constexpr uint8_t kFormatProtected = 0x80;
inline constexpr uint8_t kFormatSpecial = 0x70;
inline constexpr uint8_t kFormatGeneral = kFormatSpecial | 0x1;
inline constexpr uint8_t kFormatDateD1 = kFormatSpecial | 0x2;  // dd-mmm-yy
inline constexpr uint8_t kFormatTimeT1 = kFormatSpecial | 0x7;  // hh:mm:ss AM/PM; not in 1-2-3 1A
inline constexpr uint8_t kFormatDefault = kFormatSpecial | 0xF;

// Label prefixes: the alignment of a label, stored as its first character.
inline constexpr char kPrefixLeft = '\'';
inline constexpr char kPrefixRight = '"';
inline constexpr char kPrefixCentre = '^';

// How a label's text is stored after its prefix. Lotus: the text and a NUL. Quattro Pro: a
// one-byte length and the text (readers of .wq1 take the byte after the prefix as a length).
enum class LabelText { NulTerminated, LengthPrefixed };
// The most text bytes a length-prefixed label can hold.
inline constexpr size_t kLengthPrefixedMax = 255;

// Whole cell records, header included.
inline constexpr size_t kIntegerRecordSize = kRecordHeaderLength + kIntegerLength;
inline constexpr size_t kNumberRecordSize = kRecordHeaderLength + kNumberLength;

void BofRecord(le::Bytes& out, uint16_t version);
void EofRecord(le::Bytes& out);
void CalcModeRecord(le::Bytes& out, uint8_t mode);
void CalcOrderRecord(le::Bytes& out, uint8_t order);
void RangeRecord(le::Bytes& out, uint16_t firstColumn, uint16_t firstRow, uint16_t lastColumn,
                 uint16_t lastRow);
void ColumnWidthRecord(le::Bytes& out, uint16_t column, uint8_t width);
void LabelFormatRecord(le::Bytes& out, char prefix);
// column must fit the address form: below 256 for Quattro Pro (the caller keeps the limits).
void IntegerRecord(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                   uint16_t row, int16_t value);
void NumberRecord(le::Bytes& out, CellAddress address, uint8_t format, uint16_t column,
                  uint16_t row, double value);
// text: bytes in the file's code page, already cut to the format's label limit. A NUL-terminated
// label ends at its first NUL; a length-prefixed one keeps at most kLengthPrefixedMax bytes.
void LabelRecord(le::Bytes& out, CellAddress address, LabelText form, uint8_t format,
                 uint16_t column, uint16_t row, char prefix, std::string_view text);

// The same cell records stored in place, for the writer's rows: each stores one whole record
// at p, which has room for it, and returns the end of the record.

inline uint8_t* StoreCellHeader(uint8_t* p, uint16_t opcode, uint16_t length,
                                CellAddress address, uint8_t format, uint16_t column,
                                uint16_t row) {
  le::StoreU16(p, opcode);
  le::StoreU16(p + 2, length);
  uint8_t* body = p + kRecordHeaderLength;
  body[kCellFormatOffset] = format;
  if (address == CellAddress::Quattro) {
    body[kCellColumnOffset] = static_cast<uint8_t>(column);
    body[kCellSheetOffset] = 0;  // one sheet per file
  } else {
    le::StoreU16(body + kCellColumnOffset, column);
  }
  le::StoreU16(body + kCellRowOffset, row);
  return body + kCellHeaderLength;
}

inline uint8_t* StoreIntegerRecord(uint8_t* p, CellAddress address, uint8_t format,
                                   uint16_t column, uint16_t row, int16_t value) {
  uint8_t* v = StoreCellHeader(p, kIntegerOpcode, kIntegerLength, address, format, column, row);
  le::StoreU16(v, static_cast<uint16_t>(value));
  return v + 2;
}

inline uint8_t* StoreNumberRecord(uint8_t* p, CellAddress address, uint8_t format,
                                  uint16_t column, uint16_t row, double value) {
  uint8_t* v = StoreCellHeader(p, kNumberOpcode, kNumberLength, address, format, column, row);
  le::StoreF64(v, value);
  return v + 8;
}

// The part of text that a label of the form keeps (see LabelRecord).
std::string_view LabelKeeps(LabelText form, std::string_view text);
// The size of the whole label record of text, which LabelKeeps has cut: the same for both
// forms (the prefix and the length byte, or the prefix and the NUL).
inline size_t LabelRecordSize(std::string_view kept) {
  return kRecordHeaderLength + kCellHeaderLength + 2 + kept.size();
}
// kept: the text as LabelKeeps cut it; p has room for LabelRecordSize(kept) bytes.
inline uint8_t* StoreLabelRecord(uint8_t* p, CellAddress address, LabelText form,
                                 uint8_t format, uint16_t column, uint16_t row, char prefix,
                                 std::string_view kept) {
  const auto length =
      static_cast<uint16_t>(LabelRecordSize(kept) - kRecordHeaderLength);
  uint8_t* t = StoreCellHeader(p, kLabelOpcode, length, address, format, column, row);
  *t++ = static_cast<uint8_t>(prefix);
  if (form == LabelText::LengthPrefixed) *t++ = static_cast<uint8_t>(kept.size());
  if (!kept.empty()) std::memcpy(t, kept.data(), kept.size());
  t += kept.size();
  if (form == LabelText::NulTerminated) *t++ = 0;
  return t;
}

}  // namespace tblw::lotus
