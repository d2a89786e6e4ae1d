// Reading a date, with or without a time: the first date separator marks the date, whose
// three numbers are placed by the locale's date order. Missing or zero parts come from today,
// and two-digit years go into the current century.
#include <cstdint>
#include <cstring>

#include "datetime/calendar.h"
#include "datetime/locale_vocabulary.h"
#include "datetime/parse.h"
#include "datetime/parse_common.h"
#include "datetime/text_scan.h"
#include "datetime/today.h"
#include "platform/locale_info.h"

namespace {

using namespace gs::datetime;

// The date group runs from its first non-blank to the next blank and holds only digits,
// the separator and '-'.
bool IsDateGroup(const char* start, char separator) {
  const char* p = start;
  while (IsBlank(*p)) ++p;
  for (; *p != '\0' && !IsBlank(*p); ++p) {
    if (!IsDigit(*p) && *p != separator && *p != '-') return false;
  }
  return true;
}

}  // namespace

extern "C" {

int ParseDateTime(const char* text, double* out) {
  const int timeResult = ParseTime(text, out);
  if (text == nullptr || out == nullptr) return timeResult;
  const char separator = LocaleSeparatorChar(GS_LOCALE_SDATE, '/');
  const char* first = std::strchr(text, separator);
  if (first == nullptr) return timeResult;
  const char* start = ScanStart(text, first);
  if (!IsDateGroup(start, separator)) return timeResult;

  const char* group = start;
  while (IsBlank(*group)) ++group;
  const int32_t a = ReadDecimal(start);
  const int za = HasDoubleZero(group);
  const char* afterFirst = std::strchr(start, separator) + 1;
  const int32_t b = ReadDecimal(afterFirst);
  // The third number may stand after the next separator anywhere in the rest of the text.
  int32_t c = 0;
  int zc = 0;
  if (const char* next = std::strchr(afterFirst, separator); next != nullptr) {
    c = ReadDecimal(next + 1);
    zc = HasDoubleZero(next + 1);
  }

  int32_t month = a;
  int32_t day = b;
  int32_t year = c;
  int zero = zc;
  switch (LocaleDateOrder()) {
    case 1: month = b; day = a; year = c; zero = zc; break;
    case 2: month = b; day = c; year = a; zero = za; break;
    default: break;
  }

  LocalDate today{};
  const bool haveToday = Today(&today);
  if (!haveToday && (year == 0 || month == 0 || day == 0)) return timeResult;
  if (year == 0) {
    if (zero) {
      year = today.year < 2000 ? 1900 : 2000;
    } else {
      year = today.year;
    }
  }
  if (month == 0) month = today.month;
  if (day == 0) day = today.day;
  if (day > 31 || month > 12) return 0;
  if (year >= 1 && year <= 99 && !zero) year += (haveToday && today.year < 2000) ? 1900 : 2000;

  // A month below 1 or a day below 1 carries back into the months and years before.
  double date = 0.0;
  DateToDayNumber(month, day, year, &date);
  *out = timeResult != 0 ? date + *out : date;
  return 1;
}

int HasDoubleZero(const char* text) {
  return (text != nullptr && text[0] == '0' && text[1] == '0') ? 1 : 0;
}

}  // extern "C"
