// A DayNumber written as its date text and its time text, joined by one blank, into the
// caller's buffer; a text that does not fit is shown as '#' over the whole buffer.
#include <cstdint>
#include <cstring>

#include "datetime/format.h"
#include "datetime/format_parts.h"
#include "datetime/pattern_run.h"
#include "datetime/text_builder.h"

extern "C" uint16_t FormatDateTime(const double* value, const char* datePattern,
                                   const char* timePattern, char* out, uint16_t outLength) {
  using gs::datetime::TextBuilder;
  // Each part stays in its own storage (at most 79 characters) until its next call, which
  // neither the other part nor the join makes: no copy is needed.
  using gs::datetime::PartText;
  const PartText date = datePattern != nullptr ? gs::datetime::DatePartText(value, datePattern)
                                               : PartText{"", 0};
  const PartText time = timePattern != nullptr ? gs::datetime::TimePartText(value, timePattern)
                                               : PartText{"", 0};
  const char* dateText = date.text;
  const char* timeText = time.text;
  const size_t dateLength = date.length;
  const size_t timeLength = time.length;
  size_t total = dateLength + timeLength;
  // An out length of 0 leaves no byte for a terminator: nothing is written then.
  if (out == nullptr || outLength == 0) return static_cast<uint16_t>(total);
  // Strictly less, so a joined text of exactly outLength - 1 characters is refused too.
  if (total + 2 < outLength) {
    TextBuilder joined(out, outLength);
    joined.Append(dateText, dateLength);
    if (dateLength > 0 && timeLength > 0) joined.Append(' ');
    joined.Append(timeText, timeLength);
  } else {
    std::memset(out, '#', outLength - 1u);
    out[outLength - 1u] = '\0';
  }
  return static_cast<uint16_t>(total);
}
