// Field values and field names of Paradox tables.
//
// Paradox keeps field values (not the header) high byte first, with the sign bit flipped so
// that all-zero bytes mean blank and the bytes sort as the values do: a positive value has its
// top bit set, a negative integer has its top bit cleared, a negative double has every bit
// inverted. So 0 and blank differ: 0.0 is 80 00 00 00 00 00 00 00.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_hub.h"
#include "engine/core/text_codec.h"

namespace tblw::paradox {

inline constexpr size_t kNumberSize = 8;  // N: an IEEE double
inline constexpr size_t kDateSize = 4;    // D: a day count
inline constexpr size_t kMaxAlphaSize = 255;
inline constexpr size_t kMaxFieldNameLength = 25;

// Texts and names are written in DOS code page 850 (named in the header); a character it
// cannot hold becomes '?'.
inline constexpr CodePage kCodePage = CodePage::Cp850;
inline constexpr uint16_t kDosCodePage = 850;

// Paradox dates run from 1 January 100 to 31 December 9999.
inline constexpr int32_t kFirstDateYear = 100;
inline constexpr int32_t kLastDateYear = 9999;

// An N value: the double's bits high byte first, sign-flipped. NaN and infinities have no
// Paradox value and are written blank (eight zero bytes).
void PutNumber(double value, uint8_t out[kNumberSize]);

// A D value: days with 1 January of the year 1 = 1 (proleptic Gregorian), high byte first,
// top bit flipped.
void PutDay(int32_t day, uint8_t out[kDateSize]);

enum class DayOutcome { Day, Blank, OutOfRange };
// The Paradox day of a Date value (days from 30 December 1899, the time of day as fraction,
// which is dropped). Blank for NaN and infinities; OutOfRange before 1 January 100 or past
// 31 December 9999. *civil receives the calendar date when there is one (for messages).
DayOutcome ParadoxDay(double dateValue, int32_t* day, CivilDate* civil = nullptr);

// A text reaching a numeric or date field counts when it reads in full as a number (blanks
// around it allowed, the C locale's notation whatever the process locale); else false.
bool ReadNumberText(std::string_view text, double* value);

// The names of a table's fields, in the table's code page, from the declared names (host
// text), one per name and in the same order:
//  - control characters and [ ] { } ( ) become '_', and so does the '>' of "->";
//  - leading and trailing blanks go;
//  - at most 25 characters (cut after the code page has replaced what it cannot hold);
//  - a name of "#" alone becomes "_";
//  - an empty name becomes "Field" and the field's number (from 1);
//  - names are unique regardless of ASCII letter case: a later name that repeats an earlier
//    one gets the suffix "_2", "_3", ... (shortening it to stay within 25 characters).
// changes, when given, counts what the rules changed in the names.
struct NameChanges {
  uint64_t replaced = 0;  // characters the code page could not hold ('?')
  uint64_t cut = 0;       // names cut to 25 characters
  uint64_t renamed = 0;   // names that lost a forbidden character, became "_" or "Field<n>",
                          // or took a suffix to stay unique
};
std::vector<std::string> FieldNames(std::span<const std::string> declared,
                                    NameChanges* changes = nullptr);

}  // namespace tblw::paradox
