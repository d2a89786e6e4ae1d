#include "wkgrid/cell_typing.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>

#include "datetime/calendar.h"
#include "outside/cell_record.h"

namespace wk {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly n digits at s[at]; their value.
std::optional<int32_t> Digits(std::string_view s, std::size_t at, std::size_t n) {
  if (at + n > s.size()) return std::nullopt;
  int32_t v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// [+-]digits[.digits] with at most 15 digits in all: the digits as an integer are exact in a
// double, and so is its power of ten, so one division gives the correctly rounded value that
// std::from_chars would (Clinger's fast path). Nothing for any other form, and nothing where
// doubles are computed in a wider format (x87: FLT_EVAL_METHOD 2), whose division rounds twice.
std::optional<double> ParseShortDecimal(std::string_view s) {
  if (FLT_EVAL_METHOD != 0) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  int64_t digits = 0;
  int count = 0, decimals = 0;
  const std::size_t intStart = i;
  while (i < s.size() && IsDigit(s[i])) {
    if (++count > 15) return std::nullopt;  // before the digits could overflow
    digits = digits * 10 + (s[i++] - '0');
  }
  if (i == intStart) return std::nullopt;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < s.size() && IsDigit(s[i]) && count <= 15)
      digits = digits * 10 + (s[i++] - '0'), ++count, ++decimals;
    if (i == fracStart) return std::nullopt;
  }
  if (i != s.size() || count > 15) return std::nullopt;
  const double v = static_cast<double>(digits) / Powers[decimals];
  return negative ? -v : v;
}

std::optional<double> ParseNumber(std::string_view s) {
  // A sign after '+' ("+-1") is no number: the fast path takes one sign only.
  if (!(s.size() > 1 && s[0] == '+' && s[1] == '-')) {
    if (auto v = ParseShortDecimal(s)) return v;
  }
  std::size_t start = 0;
  // A leading '+' is a number's sign; std::from_chars takes only '-'.
  if (!s.empty() && s[0] == '+') start = 1;
  std::size_t lead = start;
  if (lead < s.size() && s[lead] == '-' && start == 0) ++lead;
  // Only digits or a point may start the number: this keeps out inf, nan and "+-1".
  if (lead >= s.size() || !(IsDigit(s[lead]) || s[lead] == '.')) return std::nullopt;
  // A sign anywhere but in front or right after an exponent's e ends a number before the end
  // of the text: the common dates (2000-01-31) are found no number without the conversion.
  for (std::size_t k = lead + 1; k < s.size(); ++k) {
    if ((s[k] == '-' || s[k] == '+') && s[k - 1] != 'e' && s[k - 1] != 'E') return std::nullopt;
  }
  double v = 0.0;
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec != std::errc{} || r.ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

// From 1753 on the toolkit's calendar is the Gregorian one throughout: a date exists when its
// day is within its month, and the toolkit's Gregorian day count is its DayNumber. Spares the
// round trip below.
std::optional<double> GregorianDayNumber(int32_t y, int32_t m, int32_t d) {
  static constexpr int32_t Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  if (d > (m == 2 && leap ? 29 : Days[m - 1])) return std::nullopt;
  return static_cast<double>(GregorianDayCount(m, d, y));
}

// YYYY-MM-DD as a DayNumber, when the date exists.
std::optional<double> ParseDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto y = Digits(s, 0, 4), m = Digits(s, 5, 2), d = Digits(s, 8, 2);
  if (!y || !m || !d || *y < 1 || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
  if (*y >= 1753) return GregorianDayNumber(*y, *m, *d);
  double day = 0.0;
  if (!DateToDayNumber(*m, *d, *y, &day)) return std::nullopt;
  // The toolkit carries days past the month's end into the next month (31 April is 1 May);
  // the date exists only when it comes back unchanged.
  int32_t bm = 0, bd = 0, by = 0;
  DayNumberToDate(&day, &bm, &bd, &by);
  if (bm != *m || bd != *d || by != *y) return std::nullopt;
  return day;
}

// H:MM or HH:MM, then :SS and .f, .ff or .fff, as a day fraction.
std::optional<double> ParseTime(std::string_view s) {
  std::size_t hourDigits = (s.size() > 1 && s[1] == ':') ? 1 : 2;
  auto h = Digits(s, 0, hourDigits);
  std::size_t at = hourDigits;
  if (!h || *h > 23 || at >= s.size() || s[at] != ':') return std::nullopt;
  auto m = Digits(s, at + 1, 2);
  if (!m || *m > 59) return std::nullopt;
  at += 3;
  int32_t sec = 0, ms = 0;
  if (at < s.size()) {
    if (s[at] != ':') return std::nullopt;
    auto sv = Digits(s, at + 1, 2);
    if (!sv || *sv > 59) return std::nullopt;
    sec = *sv;
    at += 3;
    if (at < s.size()) {
      if (s[at] != '.') return std::nullopt;
      std::size_t n = s.size() - at - 1;
      if (n < 1 || n > 3) return std::nullopt;
      auto f = Digits(s, at + 1, n);
      if (!f) return std::nullopt;
      ms = *f * (n == 1 ? 100 : n == 2 ? 10 : 1);
    }
  }
  double fraction = 0.0;
  TimeToFraction(static_cast<uint16_t>(*h), static_cast<uint16_t>(*m),
                 static_cast<uint16_t>(sec), static_cast<uint16_t>(ms), &fraction);
  return fraction;
}

TypedField Date(double number, uint8_t dateKind) {
  TypedField t;
  t.kind = CELL_KIND_NUMBER;
  t.formatCategory = FORMAT_CATEGORY_DATE;
  t.dateKind = dateKind;
  t.number = number;
  return t;
}

}  // namespace

TypedField TypeField(std::string_view field) {
  TypedField t;
  if (field.empty()) {
    t.kind = CELL_KIND_EMPTY;
    return t;
  }
  if (auto n = ParseNumber(field)) {
    t.kind = CELL_KIND_NUMBER;
    t.number = *n;
    return t;
  }
  if (field.size() == 10) {
    if (auto d = ParseDate(field)) return Date(*d, DATE_KIND_DATE);
  }
  if (field.size() > 11 && field[10] == ' ') {
    auto d = ParseDate(field.substr(0, 10));
    auto tm = d ? ParseTime(field.substr(11)) : std::nullopt;
    if (d && tm) return Date(*d + *tm, DATE_KIND_DATE_TIME);
  }
  if (field.size() <= 12) {
    if (auto tm = ParseTime(field)) return Date(*tm, DATE_KIND_TIME);
  }
  t.kind = CELL_KIND_TEXT;
  return t;
}

}  // namespace wk
