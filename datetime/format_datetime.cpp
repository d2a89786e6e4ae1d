// A DayNumber written as its date text and its time text, joined by one blank, into the
// caller's buffer; a text that does not fit is shown as '#' over the whole buffer.
#include <cstdint>
#include <cstring>

#include "datetime/format.h"
#include "datetime/pattern_run.h"
#include "datetime/text_builder.h"

extern "C" uint16_t FormatDateTime(const double* value, const char* datePattern,
                                   const char* timePattern, char* out, uint16_t outLength) {
  using gs::datetime::TextBuilder;
  char dateText[gs::datetime::PartStorageSize];
  char timeText[gs::datetime::PartStorageSize];
  TextBuilder date(dateText, sizeof dateText);
  TextBuilder time(timeText, sizeof timeText);
  if (datePattern != nullptr) date.Append(FormatDatePart(value, datePattern));
  if (timePattern != nullptr) time.Append(FormatTimePart(value, timePattern));
  size_t total = date.length() + time.length();
  // An out length of 0 leaves no byte for a terminator: nothing is written then.
  if (out == nullptr || outLength == 0) return static_cast<uint16_t>(total);
  // Strictly less, so a joined text of exactly outLength - 1 characters is refused too.
  if (total + 2 < outLength) {
    TextBuilder joined(out, outLength);
    joined.Append(dateText);
    if (date.length() > 0 && time.length() > 0) joined.Append(' ');
    joined.Append(timeText);
  } else {
    std::memset(out, '#', outLength - 1u);
    out[outLength - 1u] = '\0';
  }
  return static_cast<uint16_t>(total);
}
