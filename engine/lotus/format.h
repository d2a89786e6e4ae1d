// The three worksheet formats of the Lotus family that the engine writes, each as a small
// description for the one Lotus writer (writer.cpp).
//
// Limits. 1-2-3 release 1A holds 2,048 rows and 256 columns (A..IV). Symphony and Quattro Pro
// for DOS hold 8,192 rows and 256 columns, the limit quoted for both programs; a wq1 cell's
// column is a single byte, so 256 is also the most that format can address. The first row of
// every file holds the variable names, so a file holds one record fewer than its rows.
//
// Labels. Lotus labels are a prefix, the text and a NUL; 1-2-3 takes at most 240 characters
// with the prefix, so the text is cut at 239. Quattro Pro labels are a prefix, a one-byte
// length and the text; its input line takes 254 characters, so the text is cut at 254. Texts
// are cut on a character boundary; each cut value, and each character the code page lacks, is
// noted (core/text_notes.h), or fails its record in strict mode.
//
// Code pages. The readers of these files decode bytes above 0x7F as a DOS code page, and they
// do not agree on which: gnumeric reads .wks and .wrk as code page 850, LibreOffice's 1-2-3
// filter and libwps (the .wq1 reader) read code page 437. Each format takes the page of the
// reader that decodes it: 850 for .wks and .wrk (the only DOS-aware reader of .wrk, and the
// one page that holds every letter of the Western European languages), 437 for .wq1. The two
// pages agree on the common accented letters (0x80..0x9A, 0xA0..0xA5: ü é â ä à å ç ê ë ...,
// Ä Å É Æ Ö Ü ñ Ñ, and ß at 0xE1); a character the page lacks becomes '?'.
//
// Times of day. 1-2-3 release 1A has no time format: a date with a time is a D1 cell whose
// serial keeps the fraction, and a time of day alone is written as the label HH:MM:SS.
// Symphony and Quattro Pro have the time format T1 (hh:mm:ss AM/PM), used for a time alone;
// a date with a time is a D1 cell with the fractional serial there too, since none of the
// three has a format that shows both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text_codec.h"
#include "engine/lotus/records.h"

namespace tblw::lotus {

struct LotusFormat {
  const char* name;  // the file type, for messages
  int32_t formatCode;
  uint16_t bofVersion;
  CellAddress address;
  LabelText labelText;
  size_t maxLabelChars;  // characters after the prefix
  uint32_t maxRows;      // including the row of names
  uint32_t maxColumns;
  CodePage codePage;
  uint8_t timeFormat;  // format byte for a time of day alone; 0: none, written as text
};

inline constexpr LotusFormat kLotus123Format{
    "wks", 0, kBofWks, CellAddress::Lotus, LabelText::NulTerminated, 239, 2048, 256,
    CodePage::Cp850, 0};
inline constexpr LotusFormat kSymphonyFormat{
    "wrk", 15, kBofWrk, CellAddress::Lotus, LabelText::NulTerminated, 239, 8192, 256,
    CodePage::Cp850, kFormatTimeT1};
inline constexpr LotusFormat kQuattroProFormat{
    "wq1", 11, kBofWq1, CellAddress::Quattro, LabelText::LengthPrefixed, 254, 8192, 256,
    CodePage::Cp437, kFormatTimeT1};

}  // namespace tblw::lotus
