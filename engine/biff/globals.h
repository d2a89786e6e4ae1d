// Builders of the BIFF8 records of the workbook globals (and BOF/EOF, which open and close
// every substream). One builder per record, named after it; each record's id, length and field
// offsets are the constants in the namespace of its name, in the order of the format
// description.
#pragma once

#include <cstdint>

#include "engine/biff/record.h"
#include "engine/biff/strings.h"

namespace tblw::biff {

namespace bof {
inline constexpr uint16_t kId = 0x0809;
inline constexpr uint16_t kLength = 16;
inline constexpr size_t kVersion = 0, kType = 2, kBuild = 4, kYear = 6, kHistory = 8,
                        kLowestVersion = 12;
inline constexpr uint16_t kBiff8 = 0x0600;
inline constexpr uint16_t kGlobals = 0x0005;
inline constexpr uint16_t kWorksheet = 0x0010;
}  // namespace bof
// BOF: opens a substream of `type` (bof::kGlobals or bof::kWorksheet).
void PutBof(Bytes& out, uint16_t type);

namespace eof {
inline constexpr uint16_t kId = 0x000A;
inline constexpr uint16_t kLength = 0;
}  // namespace eof
void PutEof(Bytes& out);

namespace codepage {
inline constexpr uint16_t kId = 0x0042;
inline constexpr uint16_t kLength = 2;
inline constexpr size_t kCodePage = 0;
inline constexpr uint16_t kUtf16 = 1200;
}  // namespace codepage
// CODEPAGE 1200: every string of the file is a unicode string.
void PutCodepage(Bytes& out);

namespace window1 {
inline constexpr uint16_t kId = 0x003D;
inline constexpr uint16_t kLength = 18;
inline constexpr size_t kLeft = 0, kTop = 2, kWidth = 4, kHeight = 6, kFlags = 8,
                        kActiveSheet = 10, kFirstTab = 12, kSelectedTabs = 14, kTabRatio = 16;
// Horizontal and vertical scroll bars and the sheet tabs shown.
inline constexpr uint16_t kDefaultFlags = 0x0038;
}  // namespace window1
void PutWindow1(Bytes& out);

namespace datemode {
inline constexpr uint16_t kId = 0x0022;
inline constexpr uint16_t kLength = 2;
inline constexpr size_t kMode = 0;
}  // namespace datemode
// DATEMODE 0: serials count from 1900 (not 1904).
void PutDatemode(Bytes& out);

namespace font {
inline constexpr uint16_t kId = 0x0031;
inline constexpr uint16_t kFixedLength = 14;  // then the name, a ShortXLUnicodeString
inline constexpr size_t kHeight = 0, kFlags = 2, kColor = 4, kWeight = 6, kEscapement = 8,
                        kUnderline = 10, kFamily = 11, kCharSet = 12, kReserved = 13, kName = 14;
inline constexpr uint16_t kAutomaticColor = 0x7FFF;
inline constexpr uint16_t kNormalWeight = 400;
}  // namespace font
// FONT: a regular font of `heightTwips` (1/20 point).
void PutFont(Bytes& out, uint16_t heightTwips, const BiffText& name);

namespace format {
inline constexpr uint16_t kId = 0x041E;
inline constexpr uint16_t kFixedLength = 2;  // then the format text, an XLUnicodeString
inline constexpr size_t kIndex = 0, kText = 2;
inline constexpr uint16_t kFirstUserIndex = 164;  // 0..163 are the built-in formats
inline constexpr uint16_t kGeneral = 0;
}  // namespace format
// FORMAT: number format `index` shown as `text` (such as "yyyy-mm-dd").
void PutFormat(Bytes& out, uint16_t index, const BiffText& text);

namespace xf {
inline constexpr uint16_t kId = 0x00E0;
inline constexpr uint16_t kLength = 20;
inline constexpr size_t kFont = 0, kFormat = 2, kProtection = 4, kAlignment = 6, kRotation = 7,
                        kIndent = 8, kUsedAttributes = 9, kBorders = 10, kBorderColors = 14,
                        kPattern = 18;
// Protection word: bit 0 locked, bit 2 style XF, bits 4..15 the parent style XF (0xFFF for a
// style XF itself).
inline constexpr uint16_t kStyleProtection = 0xFFF5;
inline constexpr uint16_t kCellProtection = 0x0001;  // locked, parent style XF 0
inline constexpr uint8_t kBottomAligned = 0x20;      // vertical alignment 2 (bottom)
// Used-attribute flags: in a style XF a set bit means the attribute is not part of the style;
// in a cell XF it means the cell's own attribute replaces the parent's.
inline constexpr uint8_t kStyleUsesNothing = 0xF4;
inline constexpr uint8_t kCellOwnFormat = 0x04;
// Pattern colours: foreground 64 (system window text), background 65 (system window).
inline constexpr uint16_t kDefaultPattern = 64 | (65 << 7);
// The first cell XF: XFs 0..14 are the style XFs every workbook carries.
inline constexpr uint16_t kStyleCount = 15;
}  // namespace xf
// XF of a style: font and number format, no borders or fill.
void PutStyleXf(Bytes& out, uint16_t fontIndex, bool normalStyle);
// XF of cells with number format `formatIndex`, on the Normal style (XF 0).
void PutCellXf(Bytes& out, uint16_t formatIndex);

namespace style {
inline constexpr uint16_t kId = 0x0293;
inline constexpr uint16_t kLength = 4;
inline constexpr size_t kXf = 0, kBuiltInStyle = 2, kLevel = 3;
inline constexpr uint16_t kBuiltIn = 0x8000;  // flag in the XF field
inline constexpr uint8_t kNormal = 0;
}  // namespace style
// STYLE: the built-in Normal style, on style XF 0.
void PutNormalStyle(Bytes& out);

namespace boundsheet {
inline constexpr uint16_t kId = 0x0085;
inline constexpr uint16_t kFixedLength = 6;  // then the sheet name, a ShortXLUnicodeString
inline constexpr size_t kBofOffset = 0, kState = 4, kType = 5, kName = 6;
inline constexpr uint8_t kVisible = 0;
inline constexpr uint8_t kWorksheet = 0;
}  // namespace boundsheet
// BOUNDSHEET of a visible worksheet; returns the offset in `out` of its BOF position field,
// to be set once the globals' length is known.
size_t PutBoundsheet(Bytes& out, const BiffText& name);

}  // namespace tblw::biff
