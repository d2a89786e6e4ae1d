/*
 * Appends numbers, dates and times to a caller's string, leaving what it already holds. Digits
 * come from std::to_chars, which ignores the locale. Dates and times go through one padding
 * helper, and AppendIsoDateValue combines both.
 */
#include "engine/core/value_text.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace tblw {
namespace {

// Zero-padded to at least `digits` digits, a minus sign before the padding.
void AppendPadded(std::string& out, int64_t value, int digits) {
  if (value < 0) out += '-';
  // Negating as unsigned keeps the lowest int64_t defined, where -value would overflow.
  const uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value)
                                       : static_cast<uint64_t>(value);
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  for (auto n = r.ptr - buf; n < digits; ++n) out += '0';
  out.append(buf, r.ptr);
}

}  // namespace

void AppendShortestNumber(std::string& out, double value) {
  char buf[32];  // the longest shortest form of a double is 24 characters
  // With no format given, to_chars picks the shorter notation, so 100000 becomes "1e+05".
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

std::string ShortestNumberText(double value) {
  std::string s;
  AppendShortestNumber(s, value);
  return s;
}

void AppendIsoDate(std::string& out, const CivilDate& date) {
  // CivilDate has no year 0, so years before it move up by one: -45 is written -0044.
  const int64_t year = date.year < 0 ? int64_t{date.year} + 1 : date.year;
  AppendPadded(out, year, 4);
  out += '-';
  AppendPadded(out, date.month, 2);
  out += '-';
  AppendPadded(out, date.day, 2);
}

void AppendClockTime(std::string& out, const ClockTime& time) {
  AppendPadded(out, time.hours, 2);
  out += ':';
  AppendPadded(out, time.minutes, 2);
  out += ':';
  AppendPadded(out, time.seconds, 2);
  if (time.milliseconds != 0) {
    out += '.';
    AppendPadded(out, time.milliseconds, 3);
  }
}

bool AppendIsoDateValue(std::string& out, double value) {
  // Tested before anything is appended, so a failure leaves out unchanged.
  const std::optional<CivilDate> date = DateValueToCivil(value);
  if (!date) return false;
  AppendIsoDate(out, *date);
  if (DateValueHasTime(value)) {
    out += ' ';
    AppendClockTime(out, DateValueTime(value));
  }
  return true;
}

}  // namespace tblw
