// The date of a DayNumber written under a date pattern: runs of M (month), d (day or weekday
// name), y (year) and g (era) are fields; every other character is copied.
#include <cstdint>
#include <cstring>

#include "datetime/calendar.h"
#include "datetime/format.h"
#include "datetime/format_parts.h"
#include "datetime/locale_vocabulary.h"
#include "datetime/pattern_run.h"
#include "datetime/text_builder.h"

namespace {

using gs::datetime::TextBuilder;

thread_local char DatePartStorage[gs::datetime::PartStorageSize];

void AppendMonth(TextBuilder& out, size_t run, int32_t month) {
  if (run == 1) {
    out.AppendNumber(month, 0);
  } else if (run == 2) {
    out.AppendNumber(month, 2);
  } else if (run == 3) {
    out.Append(AbbrevMonthName(month));
  } else {
    out.Append(FullMonthName(month));
  }
}

void AppendDay(TextBuilder& out, size_t run, int32_t day, int weekday) {
  if (run == 1) {
    out.AppendNumber(day, 0);
  } else if (run == 2) {
    out.AppendNumber(day, 2);
  } else if (run == 3) {
    out.Append(AbbrevDayName(static_cast<int8_t>(weekday)));
  } else {
    out.Append(FullDayName(static_cast<int8_t>(weekday)));
  }
}

// With an era in the pattern the year is written without a sign and the era tells the side;
// without one a year before Christ carries a minus sign, padded after it (-044 under yyyy).
void AppendYear(TextBuilder& out, size_t run, int32_t year, bool era) {
  int64_t magnitude = year < 0 ? -static_cast<int64_t>(year) : year;
  bool negative = year < 0;
  int64_t shortYear = magnitude % 100;
  if (negative && !era) shortYear = -shortYear;
  int64_t longYear = era ? magnitude : year;
  if (run == 1) {
    out.AppendNumber(shortYear, 0);
  } else if (run == 2) {
    out.AppendNumber(shortYear, 2);
  } else if (run == 3) {
    out.AppendNumber(longYear, 0);
  } else {
    out.AppendNumber(longYear, 4);
  }
}

// strstr(pattern, "gg") without a call: patterns are a few characters long.
bool HasEra(const char* pattern) {
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (p[0] == 'g' && p[1] == 'g') return true;
  }
  return false;
}

}  // namespace

namespace gs::datetime {

PartText DatePartText(const double* value, const char* pattern) {
  TextBuilder out(DatePartStorage, sizeof DatePartStorage);
  if (value == nullptr || pattern == nullptr || pattern[0] == '\0') return {DatePartStorage, 0};
  bool era = HasEra(pattern);
  int weekday = -1;  // worked out at the first weekday name
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  DayNumberToDate(value, &month, &day, &year);
  for (const char* p = pattern; *p != '\0' && !out.full();) {
    char letter = *p;
    if (letter != 'M' && letter != 'd' && letter != 'y' && letter != 'g') {
      out.Append(letter);
      ++p;
      continue;
    }
    size_t run = RunLength(p);
    p += run;
    switch (letter) {
      case 'M': AppendMonth(out, run, month); break;
      case 'd':
        if (run >= 3 && weekday < 0) weekday = WeekdayIndex(value);
        AppendDay(out, run, day, weekday);
        break;
      case 'y': AppendYear(out, run, year, era); break;
      default:
        if (run == 1) {
          out.Append('g');
        } else {
          out.Append(year > 0 ? "A.D." : "B.C.");
        }
        break;
    }
  }
  return {DatePartStorage, out.length()};
}

}  // namespace gs::datetime

extern "C" const char* FormatDatePart(const double* value, const char* pattern) {
  return gs::datetime::DatePartText(value, pattern).text;
}
