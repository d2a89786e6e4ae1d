// Reading a time of day: the first time separator marks the time; its numbers are hours,
// minutes, seconds and milliseconds, and a text with two numbers is placed by their sizes.
#include <cstdint>
#include <cstring>

#include "datetime/calendar.h"
#include "datetime/parse.h"
#include "datetime/parse_common.h"
#include "datetime/text_scan.h"
#include "platform/locale_info.h"

namespace {

using namespace gs::datetime;

constexpr size_t CopySize = 256;  // the upper-case copy; longer texts are not read
constexpr int SlotCount = 5;      // hours, minutes, seconds, milliseconds, and one spare

// Whether the designator occurs in the upper-case text. It is compared in upper case too,
// so a locale that writes "am" and "pm" is understood; a designator the locale cannot give,
// or an empty one, is never found.
bool HasDesignator(const char* upperText, uint32_t lctype) {
  char designator[80];
  if (GsGetLocaleInfo(GS_LOCALE_USER_DEFAULT, lctype, designator, sizeof designator) == 0) {
    return false;
  }
  if (designator[0] == '\0') return false;
  for (char* p = designator; *p != '\0'; ++p) *p = ToUpper(*p);
  return std::strstr(upperText, designator) != nullptr;
}

// From the scan start: white space, digits, white space, the separator, white space, a digit.
bool LooksLikeTime(const char* p, char separator) {
  while (IsSpace(*p)) ++p;
  if (!IsDigit(*p)) return false;
  while (IsDigit(*p)) ++p;
  while (IsSpace(*p)) ++p;
  if (*p != separator) return false;
  ++p;
  while (IsSpace(*p)) ++p;
  return IsDigit(*p);
}

// Two numbers a and b: seconds and milliseconds when b is above 60, else minutes and seconds
// when a lies in 25..59, else hours and minutes.
void PlaceTwoNumbers(int32_t* slots) {
  int big = -1;
  int mid = -1;
  for (int i = 0; i < 4; ++i) {
    if (slots[i] > 60) big = i;
    if (mid < 0 && slots[i] >= 25 && slots[i] <= 59) mid = i;
  }
  if (big > 0) {
    ShiftFields(slots, 4, 3 - big, 0);
  } else if (mid == 0 || mid == 1) {
    ShiftFields(slots, 4, 1 - mid, 0);
  }
}

}  // namespace

extern "C" {

int ParseTime(const char* text, double* out) {
  if (text == nullptr || out == nullptr) return 0;
  const char separator = LocaleSeparatorChar(GS_LOCALE_STIME, ':');
  const char* first = std::strchr(text, separator);
  if (first == nullptr) return 0;
  const char* start = ScanStart(text, first);
  size_t length = std::strlen(start);
  if (length >= CopySize) {
    *out = 0.0;
    return 0;
  }
  if (!LooksLikeTime(start, separator)) return 0;

  char upper[CopySize];
  for (size_t i = 0; i <= length; ++i) upper[i] = ToUpper(start[i]);
  const bool pm = HasDesignator(upper, GS_LOCALE_S2359);
  const bool am = HasDesignator(upper, GS_LOCALE_S1159);

  // The first number from the scan start, each further one from just after the next
  // separator; numbers past the fifth are ignored.
  int32_t slots[SlotCount] = {-1, -1, -1, -1, -1};
  int count = 0;
  slots[count++] = ReadDecimal(start);
  for (const char* p = start; count < SlotCount && (p = std::strchr(p, separator)) != nullptr;) {
    ++p;
    slots[count++] = ReadDecimal(p);
  }
  if (count == 2) PlaceTwoNumbers(slots);
  for (int32_t& slot : slots) {
    if (slot < 0) slot = 0;
  }

  // Each value is taken as 16 bits, as TimeToFraction takes it; no range is checked, so
  // 10:60 is 11:00.
  auto hours = static_cast<uint16_t>(slots[0]);
  if (pm && hours < 12) {
    hours = static_cast<uint16_t>(hours + 12);
  } else if (am && hours == 12) {
    hours = 0;
  }
  return TimeToFraction(hours, static_cast<uint16_t>(slots[1]), static_cast<uint16_t>(slots[2]),
                        static_cast<uint16_t>(slots[3]), out);
}

void ShiftFields(int32_t* values, uint16_t count, int32_t shift, int32_t fill) {
  if (values == nullptr) return;
  const int64_t n = count;
  const int64_t s = shift;
  if (s > 0 && s < n) {
    for (int64_t i = n - 1; i >= 0; --i) values[i] = i - s < 0 ? fill : values[i - s];
  } else if (s < 0) {
    for (int64_t i = 0; i < n; ++i) values[i] = i - s >= n ? fill : values[i - s];
  }
}

}  // extern "C"
