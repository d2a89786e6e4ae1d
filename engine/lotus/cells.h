// What one value of a record becomes in a Lotus-family file: no cell, an INTEGER or NUMBER
// cell with its format byte, or a label in the format's code page. Pure functions, so the
// writer's choices can be checked without reading records back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/status.h"
#include "engine/core/writer.h"
#include "engine/lotus/format.h"

namespace tblw::lotus {

struct LotusCell {
  enum class Kind { None, Integer, Number, Label };
  Kind kind = Kind::None;
  uint8_t format = kFormatGeneral;
  int16_t integer = 0;
  double number = 0.0;
  std::string text;  // a label's bytes in the format's code page, already cut
  size_t width = 0;  // the characters the cell shows, for fitting its column
};

// The exact integers that an INTEGER cell holds.
inline constexpr int32_t kIntegerCellMin = -32767;
inline constexpr int32_t kIntegerCellMax = 32767;

// What PlanLabel changed in a text, for the writer to note (core/text_notes.h): the text's length
// in characters when it was cut (0: not cut) and the characters written as '?'.
struct LabelChange {
  size_t cutFrom = 0;
  size_t replaced = 0;
  char32_t firstReplaced = 0;
};

// Numbers go as INTEGER cells when they are exact small integers, else as NUMBER cells, in
// the General format. Date values (days from 30 December 1899) go as NUMBER cells holding the
// spreadsheet serial in the D1 format, the time of day kept as the fraction rounded to the
// millisecond (so that a reader shows 08:30 for 08:30, never 08:29:59); a value below 1 is a
// time of day alone (see format.h), rounded the same way; a date before 1 January 1900,
// which serials cannot show, becomes the label YYYY-MM-DD (with " HH:MM:SS" when it has a
// time; years before 1 are numbered astronomically, 1 BC as 0000). Texts, in any variable,
// become left-aligned labels; an empty text and a missing value give no cell.
// Fails with ValueTooLarge for a number that is not finite and DateOutOfRange for a date value
// beyond 31 December 9999 or before 4713 BC; the status carries no detail (the caller adds
// where). scratch is reused storage for decoded text. *change (when given) says what a
// label lost.
Status PlanCell(const LotusFormat& format, VarType type, const Value& value, LotusCell& cell,
                std::u32string& scratch, LabelChange* change = nullptr);

// A host text as a label of the format: decoded, cut to the format's label limit on a
// character boundary, encoded in its code page (a NUL becomes '?', as an unmapped character).
// *change (when given) says what was cut and replaced.
void PlanLabel(const LotusFormat& format, std::string_view hostText, LotusCell& cell,
               std::u32string& scratch, LabelChange* change = nullptr);

}  // namespace tblw::lotus
