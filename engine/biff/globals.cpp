// Builders of the BIFF8 workbook-globals records.
#include "engine/biff/globals.h"

namespace tblw::biff {

namespace {
// The application build and year that a BIFF8 BOF names; readers only check the version.
constexpr uint16_t kBuildNumber = 0x0DBB;
constexpr uint16_t kBuildYear = 0x07CC;
constexpr uint32_t kLowestBiffVersion = 6;
}  // namespace

// AppendRecord returns the offset of the record's data, past the 4-byte header, so each field is
// set at d plus its own offset. The 16 data bytes already exist as zeros, so the setters overwrite
// and never grow the buffer.
void PutBof(Bytes& out, uint16_t type) {
  const size_t d = AppendRecord(out, bof::kId, bof::kLength);
  le::SetU16(out, d + bof::kVersion, bof::kBiff8);
  le::SetU16(out, d + bof::kType, type);
  le::SetU16(out, d + bof::kBuild, kBuildNumber);
  le::SetU16(out, d + bof::kYear, kBuildYear);
  le::SetU32(out, d + bof::kHistory, 0);
  le::SetU32(out, d + bof::kLowestVersion, kLowestBiffVersion);
}

void PutEof(Bytes& out) { AppendRecord(out, eof::kId, eof::kLength); }

void PutCodepage(Bytes& out) {
  const size_t d = AppendRecord(out, codepage::kId, codepage::kLength);
  le::SetU16(out, d + codepage::kCodePage, codepage::kUtf16);
}

void PutWindow1(Bytes& out) {
  const size_t d = AppendRecord(out, window1::kId, window1::kLength);
  le::SetU16(out, d + window1::kLeft, 0);
  le::SetU16(out, d + window1::kTop, 0);
  // 0x3000 is 12,288 twentieths, or 614.4 points; the height 0x2000 is 8,192, or 409.6 points.
  le::SetU16(out, d + window1::kWidth, 0x3000);   // in 1/20 point
  le::SetU16(out, d + window1::kHeight, 0x2000);
  le::SetU16(out, d + window1::kFlags, window1::kDefaultFlags);
  le::SetU16(out, d + window1::kActiveSheet, 0);
  le::SetU16(out, d + window1::kFirstTab, 0);
  le::SetU16(out, d + window1::kSelectedTabs, 1);
  le::SetU16(out, d + window1::kTabRatio, 600);   // tab bar : scroll bar = 600 : 1000
}

void PutDatemode(Bytes& out) {
  const size_t d = AppendRecord(out, datemode::kId, datemode::kLength);
  le::SetU16(out, d + datemode::kMode, 0);
}

// The record is opened with only its 14 fixed bytes; the name is appended behind them and
// CloseRecord then corrects the length. For "Arial" that gives 14 + 2 + 5 = 21 bytes of data. The
// reserved byte at offset 13 keeps the zero from AppendRecord.
void PutFont(Bytes& out, uint16_t heightTwips, const BiffText& name) {
  const size_t d = AppendRecord(out, font::kId, font::kFixedLength);
  le::SetU16(out, d + font::kHeight, heightTwips);
  le::SetU16(out, d + font::kFlags, 0);
  le::SetU16(out, d + font::kColor, font::kAutomaticColor);
  le::SetU16(out, d + font::kWeight, font::kNormalWeight);
  le::SetU16(out, d + font::kEscapement, 0);
  SetU8(out, d + font::kUnderline, 0);
  SetU8(out, d + font::kFamily, 0);
  SetU8(out, d + font::kCharSet, 0);
  PutShortXLUnicodeString(out, name);
  // Must follow the last append and precede the next record, because the length is measured up to
  // the end of the buffer.
  CloseRecord(out, d);
}

void PutFormat(Bytes& out, uint16_t index, const BiffText& text) {
  const size_t d = AppendRecord(out, format::kId, format::kFixedLength);
  le::SetU16(out, d + format::kIndex, index);
  PutXLUnicodeString(out, text);
  CloseRecord(out, d);
}

namespace {
// The index of an XF is not stored: it is the record's position among the XFs, so the order of
// calls must match the indexes that the cells use.
void PutXf(Bytes& out, uint16_t fontIndex, uint16_t formatIndex, uint16_t protection,
           uint8_t usedAttributes) {
  const size_t d = AppendRecord(out, xf::kId, xf::kLength);
  le::SetU16(out, d + xf::kFont, fontIndex);
  le::SetU16(out, d + xf::kFormat, formatIndex);
  le::SetU16(out, d + xf::kProtection, protection);
  SetU8(out, d + xf::kAlignment, xf::kBottomAligned);
  SetU8(out, d + xf::kRotation, 0);
  SetU8(out, d + xf::kIndent, 0);
  SetU8(out, d + xf::kUsedAttributes, usedAttributes);
  le::SetU32(out, d + xf::kBorders, 0);
  le::SetU32(out, d + xf::kBorderColors, 0);
  // 64 | (65 << 7) is 0x20C0: the foreground sits in bits 0 to 6, the background in the bits from
  // 7 up.
  le::SetU16(out, d + xf::kPattern, xf::kDefaultPattern);
}
}  // namespace

void PutStyleXf(Bytes& out, uint16_t fontIndex, bool normalStyle) {
  // The Normal style defines every attribute; the other built-in style slots define none.
  PutXf(out, fontIndex, format::kGeneral, xf::kStyleProtection,
        normalStyle ? 0 : xf::kStyleUsesNothing);
}

// General sets no flag and so follows the parent style; another format needs the flag for its own
// number format to replace the parent's.
void PutCellXf(Bytes& out, uint16_t formatIndex) {
  PutXf(out, 0, formatIndex, xf::kCellProtection,
        formatIndex == format::kGeneral ? 0 : xf::kCellOwnFormat);
}

void PutNormalStyle(Bytes& out) {
  const size_t d = AppendRecord(out, style::kId, style::kLength);
  // The low bits name style XF 0 and the top bit marks a built-in style, giving 0x8000.
  le::SetU16(out, d + style::kXf, style::kBuiltIn | 0);
  SetU8(out, d + style::kBuiltInStyle, style::kNormal);
  SetU8(out, d + style::kLevel, 0xFF);  // outline level: none
}

// The position is written as 0 and filled in later by the caller. An offset is returned, not a
// pointer, so it stays valid when the buffer reallocates; a record starting at byte 1000 returns
// 1004.
size_t PutBoundsheet(Bytes& out, const BiffText& name) {
  const size_t d = AppendRecord(out, boundsheet::kId, boundsheet::kFixedLength);
  le::SetU32(out, d + boundsheet::kBofOffset, 0);
  SetU8(out, d + boundsheet::kState, boundsheet::kVisible);
  SetU8(out, d + boundsheet::kType, boundsheet::kWorksheet);
  PutShortXLUnicodeString(out, name);
  CloseRecord(out, d);
  return d + boundsheet::kBofOffset;
}

}  // namespace tblw::biff
