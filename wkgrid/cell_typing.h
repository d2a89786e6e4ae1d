// How the loader types a field: as a worksheet would on entry, whatever the process locale.
#ifndef GRIDSEND_WKGRID_CELL_TYPING_H
#define GRIDSEND_WKGRID_CELL_TYPING_H

#include <cstdint>
#include <string_view>

namespace wk {

struct TypedField {
  uint8_t kind = 0;  // CELL_KIND_EMPTY, CELL_KIND_NUMBER or CELL_KIND_TEXT
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  double number = 0.0;
};

// How a load types its fields beyond the fixed forms below (decimal mark, texts that mean an
// empty cell, columns kept as text, ...). Default: the fixed forms alone.
struct TypingRules {};

// An empty field is empty. A number is the whole field in decimal notation (an optional
// sign, digits with an optional point, an optional exponent), finite; no blanks, no
// thousands separators, no hexadecimal, no "inf" or "nan". A date is YYYY-MM-DD (year 1 to
// 9999, a day that exists in the calendar of the date toolkit: Julian up to 2 September 1752,
// Gregorian from 14 September 1752); a time is H:MM or HH:MM, with :SS and .f to .fff
// optional, hours 0..23; a date and time is a date, one blank and a time. Dates and times
// become DayNumbers (a time alone is the day fraction alone). Everything else is text.
TypedField TypeField(std::string_view field);

}  // namespace wk

#endif
