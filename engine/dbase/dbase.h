// What the dBase II and dBase III writers share: the field-name rule, the numeric field
// layout and one writer that fits every field to its data and lays out the table at the end.
// Each format's file (dbase2.cpp, dbase3.cpp) adds its limits and its header; field_names.cpp,
// numbers.cpp and table_writer.cpp hold the rules below. Uses engine/core/ alone.
//
// How values become fields:
// - Numeric variables are N fields: ASCII digits, right-aligned, with the field's fixed number
//   of decimals, written by std::to_chars (never the process locale). A field takes as many
//   decimals as its values need to keep 15 significant digits, at most the format's maximum,
//   and fewer when the widest integer part leaves no room for them within the format's widest
//   N field. Integers are written exactly. The values that need more decimals than the field
//   then has are rounded, counted in a note of their column ("1 number rounded to 7 decimals
//   (dBase III holds 19 digits)"), and in strict mode fail the close (ValueChanged). A value
//   whose integer part does not fit that widest field, or a nonzero value that would be
//   written as zero because every significant digit lies past the field's decimals, fails
//   with ValueTooLarge, naming column and record.
// - Text variables are C fields: the host text in the format's DOS code page (a character the
//   code page cannot hold becomes '?'), cut after 254 bytes (one byte per character, so the
//   cut never splits one), left-aligned and space-padded. Each cut and each '?' is noted
//   (core/text_notes.h); in strict mode either fails the record (TextTooLong, CharacterNotHeld).
// - Date variables are D fields in dBase III and C fields of 8 in dBase II, both YYYYMMDD. The
//   time of day is dropped; a date before the year 1 (or not a date at all) fails with
//   DateOutOfRange.
// - Missing values are blank (spaces), never 0. A text reaching a Numeric variable is used when
//   it reads in full as a number ("12.5", "-3e4"; blanks around it are allowed), a text reaching
//   a Date variable when it is a calendar date written YYYY-MM-DD or YYYYMMDD; any other text
//   leaves the field blank. A number reaching a Text variable is written in its shortest
//   round-trip form.
// - Widths are the longest value's (at least 1), so the record holds no padding of the
//   declared widths (255 for texts, 30 for numbers).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/le_bytes.h"
#include "engine/core/text_codec.h"
#include "engine/core/writer.h"

namespace tblw::dbase {

// Field names: at most 10 characters of A-Z, 0-9 and '_', starting with a letter, unique.
// From a variable name: ASCII letters are upper-cased; another character is spelled in ASCII
// by its Unicode compatibility decomposition without its marks (Č -> C, ﬁ -> FI), or for the
// letters Unicode does not decompose by their usual spelling (Ł -> L, ß -> SS), the same under
// every locale; every other character is '_', runs of '_' become one and '_' at
// either end is dropped. A name that is then empty is F<n>, n the column counted from 1; a
// name that starts with a digit gets an 'F' in front. The name is cut to 10 characters. A name
// already taken by an earlier column gets the first free suffix _1, _2, ... with the name cut
// so that name and suffix keep within 10 characters.
inline constexpr size_t kMaxNameLength = 10;
std::vector<std::string> MakeFieldNames(std::span<const Variable> variables);
// The names that are more than the variable's name upper-cased (spelled in ASCII, shortened,
// renamed to stay unique, or made up for an empty one), for the file's note:
// "temperature_max as TEMPERAT_1, Łódź as LODZ"; empty when there is none.
std::string RenamedFields(std::span<const Variable> variables,
                          std::span<const std::string> names);

// The width and decimals an N field needs for one number, and the text written for it.
struct NumberShape {
  int decimals = 0;  // decimals that keep 15 significant digits (may exceed any format's limit)
  int intLength = 0;       // sign and integer digits when written with those decimals
  int roundedLength = 0;   // sign and integer digits when written with no decimals (>= intLength)
  // The shortest round-trip text in fixed notation when working out the shape already made it
  // (the common numbers); empty otherwise. FormatNumber can start from it.
  uint8_t shortestLength = 0;
  char shortest[31] = {};
};
// False for NaN and infinities.
bool ShapeNumber(double value, NumberShape& shape);
// The text of value with exactly `decimals` decimals (no '-' on a value written as zero), in
// the C locale's form; its length, 0 when it does not fit capacity. The second form is given
// value's shortest round-trip text in fixed notation (or an empty one) and saves making it.
size_t FormatNumber(double value, int decimals, char* out, size_t capacity);
size_t FormatNumber(double value, std::string_view shortest, int decimals, char* out,
                    size_t capacity);
// The same for the number whose shortest round-trip text in fixed notation is `shortest` (not
// empty), read from it only when the text alone does not settle the result.
size_t FormatShortestText(std::string_view shortest, int decimals, char* out, size_t capacity);

// A field of the final table.
struct Field {
  std::string name;  // at most 10 characters
  char type = 'C';   // 'C', 'N' or 'D'
  uint8_t width = 1;
  uint8_t decimals = 0;
};

// One format's rules.
struct Format {
  const char* title;           // "dBase III", for messages
  size_t maxFields;            // fields per table
  size_t maxRecordLength;      // bytes per record, the deletion flag included
  uint64_t maxRecords;         // records per table
  int maxNumericWidth;         // the widest N field
  int maxDecimals;             // the most decimals of an N field
  bool hasDateType;            // D fields; otherwise dates are C fields of 8
  CodePage codePage;           // the encoding of C fields
  // Everything before the first record: header, field descriptors, terminator.
  le::Bytes (*header)(std::span<const Field> fields, uint32_t recordCount,
                      uint16_t recordLength, const CivilDay& lastUpdate);
};

inline constexpr size_t kMaxTextLength = 254;
inline constexpr uint8_t kRecordFlag = ' ';  // a record not marked deleted
inline constexpr uint8_t kEndOfFile = 0x1A;
inline constexpr uint8_t kHeaderTerminator = 0x0D;

std::unique_ptr<Writer> MakeWriter(WriterHost& host, const Format& format);

}  // namespace tblw::dbase
