// How the loader types a field: as a worksheet would on entry, whatever the process locale, and
// never so that the value would show other digits than the field has.
#ifndef GRIDSEND_WKGRID_CELL_TYPING_H
#define GRIDSEND_WKGRID_CELL_TYPING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wkgrid/date_pattern.h"

namespace wk {

struct TypedField {
  uint8_t kind = 0;  // CELL_KIND_EMPTY, CELL_KIND_NUMBER or CELL_KIND_TEXT
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  // The field no longer reads as the value (a date and time with a zone, turned to UTC): the
  // displayed text is the one made from the value, YYYY-MM-DD HH:MM:SS[.fff].
  bool displayFromValue = false;
  double number = 0.0;
};

// How a load types its fields beyond the fixed forms below. Default: the fixed forms alone.
struct TypingRules {
  // A comma marks the decimals (1234,5 and -0,5) and a point groups thousands (1.234.567 and
  // 1.234,5); 1234.5 is then text.
  bool decimalComma = false;
  // Every non-empty field is text.
  bool noTyping = false;
  // A date and time with a zone (Z, +01:00, -0500, +01) becomes the UTC date and time; else it
  // is text.
  bool zonesToUtc = false;
  // Whole fields that mean an empty cell, matched exactly, and never in quotes.
  std::vector<std::string> emptyTexts;
  // The columns whose cells are text, by title or letters, as the host named them.
  std::vector<std::string> textColumnNames;
  // Those columns resolved for one load, by column - 1 (non-zero: text); the columns past its
  // end are typed. Settled once before the fill.
  std::vector<uint8_t> textColumns;
  // Another date style, tried before the fixed forms; empty: none.
  DatePattern dateFormat;
};

// With the default rules: an empty field is empty. A number is the whole field in decimal
// notation (an optional '-', digits with an optional point, an optional exponent), finite,
// that gives its digits back: no '+', no leading zero before another digit of the whole part
// (0, 0.5 and 0e5 are numbers, 007 and -012 text), at most 15 significant digits counted from
// the first non-zero digit to the end of the digits before the exponent, no thousands
// separators, no blanks, no hexadecimal, no "inf" or "nan". A date is YYYY-MM-DD (year 1 to
// 9999, a day that exists in the calendar of the date toolkit: Julian up to 2 September 1752,
// Gregorian from 14 September 1752); a time is H:MM or HH:MM, with :SS and .f to .fff
// optional, hours 0..23; a date and time is a date, one blank or a 'T', and a time; with a
// zone after it, it is a date and time only under zonesToUtc. Dates and times become
// DayNumbers (a time alone is the day fraction alone). Everything else is text.
// The rules come first: an empty text is empty, noTyping makes text, a field that matches
// dateFormat is its date, time or both.
// quoted: the field was written in quotes, which no empty text matches (a quoted "NA" is the
// text NA).
TypedField TypeField(std::string_view field, const TypingRules& rules, bool quoted = false);
TypedField TypeField(std::string_view field);

// A field of a column kept as text: empty when it is empty or one of the empty texts, else text.
TypedField TypeAsText(std::string_view field, const TypingRules& rules, bool quoted = false);

}  // namespace wk

#endif
