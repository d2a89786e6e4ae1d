#include "export/convert_cell.h"

#include <cstring>

#include "datetime/format.h"
#include "datetime/locale_vocabulary.h"
#include "export/cell_facts.h"
#include "export/column_typing.h"
#include "export/format_code.h"
#include "outside/worksheet.h"
#include "platform/host_text.h"

namespace {

// The length of the longest start of a host text of more than limit bytes that ends on a
// character boundary and keeps within limit: never inside a UTF-8 sequence or a double-byte
// character.
size_t HostTextCut(const char* text, size_t limit) {
  if (GsHostTextIsUtf8() != 0) {
    size_t n = limit;
    // Back over the continuation bytes to the start of the character that crosses the limit,
    // which begins at most three bytes before it.
    while (n > 0 && limit - n < 3 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
  }
  // A trail byte can look like a lead byte: the boundary is found walking forward.
  size_t at = 0;
  while (at < limit) {
    const size_t length = GsHostTextIsLeadByte(static_cast<unsigned char>(text[at])) != 0 ? 2 : 1;
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

// The room FormatDateTime is given for a date and time text.
constexpr uint16_t kDateTimeTextSize = 40;

// The displayed text where the library keeps it when it fits a cell text buffer, else cut
// into text.
const char* DisplayedText(GsWindow window, CellRecord* record, char* text) {
  int32_t scratch = 0;  // FormatCellText's, never read
  return ShownCellText(text, FormatCellText(window, record, &scratch, 15, 2));
}

// A date with a time of day in a text column of Paradox and dBase: the library's own date and
// time text under the user's locale, patterns fetched anew for every cell. Each pattern lives
// in its own storage, which nothing overwrites before FormatDateTime has read it.
void DateTimeText(const CellRecord& record, const double& dayNumber, char* text) {
  const char* timePattern = LocaleTimePattern();
  const char* datePattern = LocaleDatePattern();
  if (timePattern == nullptr) timePattern = "";
  if (datePattern == nullptr || DateKindOf(record) == DATE_KIND_TIME) datePattern = "";
  FormatDateTime(&dayNumber, datePattern, timePattern, text, kDateTimeTextSize);
}

}  // namespace

void CopyCellText(char* text, const char* source) {
  if (source == nullptr) source = "";
  constexpr size_t kLimit = kCellTextSize - 1;
  size_t n = strnlen(source, kLimit + 1);
  if (n > kLimit) n = HostTextCut(source, kLimit);
  std::memcpy(text, source, n);
  text[n] = '\0';
}

const char* ShownCellText(char* text, const char* source) {
  if (source == nullptr) return "";
  if (strnlen(source, kCellTextSize) < kCellTextSize) return source;
  CopyCellText(text, source);
  return text;
}

double ShiftToEpoch(double dayNumber) {
  // The same as "the DayNumber truncated toward zero is above 0", without a truncation that
  // DayNumbers beyond the 32-bit range could not survive.
  return dayNumber >= 1.0 ? dayNumber - EpochBase : dayNumber;
}

int32_t ConvertCell(CellRecord* record, int32_t columnType, char* text, double* number,
                    int32_t format, GsWindow window, int32_t allStrings) {
  const char* shown = text;
  const int32_t r = ConvertCellInPlace(record, columnType, text, &shown, number, format, window,
                                       allStrings);
  // Never longer than the buffer less its NUL (ShownCellText), so the copy stays within it.
  if (r == kConvertText && shown != text) std::memcpy(text, shown, std::strlen(shown) + 1);
  return r;
}

int32_t ConvertCellInPlace(CellRecord* record, int32_t columnType, char* text, const char** shown,
                           double* number, int32_t format, GsWindow window, int32_t allStrings) {
  *shown = text;
  if (allStrings != 0) {
    *shown = DisplayedText(window, record, text);
    return kConvertText;
  }
  int32_t hasTime = 0;  // a DateKind other than 1, 2 and 3 counts as a date alone
  if (IsDateCell(record, &hasTime) == 1) {
    double value = 0.0;
    GetCellNumber(record, &value);
    if (columnType == kColumnNumeric) {
      *number = value;
      return kConvertNumber;
    }
    if (columnType == kColumnString) {
      if (IsParadoxOrDbase(format) && hasTime != 0) DateTimeText(*record, value, text);
      else *shown = DisplayedText(window, record, text);
      return kConvertText;
    }
    *number = ShiftToEpoch(value);
    return kConvertNumber;
  }
  if (CellKindOf(*record) == CELL_KIND_FORMULA) ResolveFormula(record);
  const uint8_t kind = CellKindOf(*record);
  if (kind == CELL_KIND_NUMBER) {
    double value = 0.0;
    GetCellNumber(record, &value);
    if (columnType == kColumnString) {
      *shown = DisplayedText(window, record, text);
      return kConvertText;
    }
    *number = value;
    return kConvertNumber;
  }
  if (IsTextKind(kind)) {
    text[0] = '\0';
    GetCellText(record, text);
    text[kCellTextSize - 1] = '\0';  // the library's texts end within the buffer
    return kConvertText;
  }
  return kConvertMissing;
}
