// The time of day of a DayNumber written under a time pattern: runs of H and h (hours of the
// 24- and 12-hour clock), m, s, u (minutes, seconds, milliseconds) and t (the AM or PM
// designator) are fields; every other character is copied.
#include <cstdint>

#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/format_parts.h"
#include "datetime/pattern_run.h"
#include "datetime/text_builder.h"
#include "platform/locale_info.h"

namespace {

using gs::datetime::TextBuilder;

thread_local char TimePartStorage[gs::datetime::PartStorageSize];

void AppendDesignator(TextBuilder& out, size_t run, uint16_t hours) {
  char designator[80];
  designator[0] = '\0';
  uint32_t item = hours < 12 ? GS_LOCALE_S1159 : GS_LOCALE_S2359;
  if (GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, item, designator, sizeof designator) == 0) return;
  if (run == 1) {
    if (designator[0] != '\0') out.Append(designator[0]);
  } else {
    out.Append(designator);
  }
}

}  // namespace

namespace gs::datetime {

PartText TimePartText(const double* value, const char* pattern) {
  TextBuilder out(TimePartStorage, sizeof TimePartStorage);
  if (value == nullptr || pattern == nullptr || pattern[0] == '\0') return {TimePartStorage, 0};
  uint16_t hours = 0;
  uint16_t minutes = 0;
  uint16_t seconds = 0;
  uint16_t milliseconds = 0;
  FractionToTime(value, &hours, &minutes, &seconds, &milliseconds);
  // Midnight is 0 on the 24-hour clock and 12 on the 12-hour one; noon is 12 on both.
  uint16_t hours12 = hours % 12 == 0 ? 12 : hours % 12;
  for (const char* p = pattern; *p != '\0' && !out.full();) {
    char letter = *p;
    uint16_t number = 0;
    int wide = 2;
    switch (letter) {
      case 'H': number = hours; break;
      case 'h': number = hours12; break;
      case 'm': number = minutes; break;
      case 's': number = seconds; break;
      case 'u': number = milliseconds; wide = 3; break;
      case 't': break;
      default:
        out.Append(letter);
        ++p;
        continue;
    }
    size_t run = RunLength(p);
    p += run;
    if (letter == 't') {
      AppendDesignator(out, run, hours);
    } else {
      out.AppendNumber(number, run == 1 ? 0 : wide);
    }
  }
  return {TimePartStorage, out.length()};
}

}  // namespace gs::datetime

extern "C" const char* FormatTimePart(const double* value, const char* pattern) {
  return gs::datetime::TimePartText(value, pattern).text;
}
