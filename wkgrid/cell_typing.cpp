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

// A number in the decimal notation of TypeField that gives its digits back; nothing for any
// other field. With a decimal comma the comma takes the point's place and points may group
// the whole part in threes (1.234.567,5).
//
// At most 15 significant digits make an integer that a double holds exactly; scaled by a power
// of ten up to 1e22 (exact too) with one multiplication or division, it is the correctly
// rounded value that std::from_chars would give (Clinger's fast path). std::from_chars reads
// the rest, and every value where doubles are computed in a wider format (x87:
// FLT_EVAL_METHOD 2), whose arithmetic rounds twice.
std::optional<double> ParseNumber(std::string_view s, bool decimalComma) {
  const char point = decimalComma ? ',' : '.';
  const std::size_t n = s.size();
  std::size_t i = 0;
  const bool negative = n > 0 && s[0] == '-';
  if (negative) ++i;
  // The significant digits (from the first non-zero one) as an integer, and the digits after
  // the point, capped where only std::from_chars could read the number anyway.
  uint64_t mantissa = 0;
  int significant = 0, decimals = 0;
  bool anyDigit = false;
  if (i < n && s[i] == '0') {
    // A zero leads only a whole part of its own: before another digit (007), or grouped
    // (0.123 with a decimal comma), it would be lost.
    ++i;
    anyDigit = true;
    if (i < n && (IsDigit(s[i]) || (decimalComma && s[i] == '.'))) return std::nullopt;
  } else if (!decimalComma) {
    for (; i < n && IsDigit(s[i]); ++i) {
      if (++significant > 15) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
    }
  } else {
    // Points group the whole part: one to three digits first, three after every point.
    std::size_t group = 0;
    bool grouped = false;
    for (; i < n; ++i) {
      if (IsDigit(s[i])) {
        if (++significant > 15) return std::nullopt;
        mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
        ++group;
      } else if (s[i] == '.') {
        if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
        grouped = true;
        group = 0;
      } else {
        break;
      }
    }
    if (grouped && group != 3) return std::nullopt;
  }
  anyDigit = anyDigit || significant > 0;
  if (i < n && s[i] == point) {
    ++i;
    if (significant == 0) {
      for (; i < n && s[i] == '0'; ++i) {
        if (decimals < 100000) ++decimals;
        anyDigit = true;
      }
    }
    for (; i < n && IsDigit(s[i]); ++i) {
      if (++significant > 15) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
      ++decimals;
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  int exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) exponentNegative = s[i++] == '-';
    const std::size_t exponentStart = i;
    for (; i < n && IsDigit(s[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (i == exponentStart) return std::nullopt;
    if (exponentNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  const int scale = exponent - decimals;
  if (FLT_EVAL_METHOD == 0 && scale >= -22 && scale <= 22) {
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v = static_cast<double>(mantissa);
    v = scale < 0 ? v / Powers[-scale] : v * Powers[scale];
    return negative ? -v : v;
  }
  // The grammar above is a part of std::from_chars's; a decimal comma's number is rewritten
  // into it first.
  std::string rewritten;
  std::string_view text = s;
  if (decimalComma) {
    rewritten.reserve(n);
    for (const char c : s) {
      if (c != '.') rewritten.push_back(c == ',' ? '.' : c);
    }
    text = rewritten;
  }
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v,
                                 std::chars_format::general);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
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

// The DayNumber of a date, when the date exists (year 1 to 9999).
std::optional<double> DayNumberOf(int32_t y, int32_t m, int32_t d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  if (y >= 1753) return GregorianDayNumber(y, m, d);
  double day = 0.0;
  if (!DateToDayNumber(m, d, y, &day)) return std::nullopt;
  // The toolkit carries days past the month's end into the next month (31 April is 1 May);
  // the date exists only when it comes back unchanged.
  int32_t bm = 0, bd = 0, by = 0;
  DayNumberToDate(&day, &bm, &bd, &by);
  if (bm != m || bd != d || by != y) return std::nullopt;
  return day;
}

// YYYY-MM-DD as a DayNumber, when the date exists.
std::optional<double> ParseDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto y = Digits(s, 0, 4), m = Digits(s, 5, 2), d = Digits(s, 8, 2);
  if (!y || !m || !d) return std::nullopt;
  return DayNumberOf(*y, *m, *d);
}

struct TimeParts {
  int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

double DayFraction(int32_t h, int32_t m, int32_t s, int32_t ms) {
  double fraction = 0.0;
  TimeToFraction(static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(s),
                 static_cast<uint16_t>(ms), &fraction);
  return fraction;
}

// H:MM or HH:MM, then :SS and .f, .ff or .fff.
std::optional<TimeParts> ParseTime(std::string_view s) {
  std::size_t hourDigits = (s.size() > 1 && s[1] == ':') ? 1 : 2;
  auto h = Digits(s, 0, hourDigits);
  std::size_t at = hourDigits;
  if (!h || *h > 23 || at >= s.size() || s[at] != ':') return std::nullopt;
  auto m = Digits(s, at + 1, 2);
  if (!m || *m > 59) return std::nullopt;
  at += 3;
  TimeParts t;
  t.hour = *h;
  t.minute = *m;
  if (at < s.size()) {
    if (s[at] != ':') return std::nullopt;
    auto sv = Digits(s, at + 1, 2);
    if (!sv || *sv > 59) return std::nullopt;
    t.second = *sv;
    at += 3;
    if (at < s.size()) {
      if (s[at] != '.') return std::nullopt;
      std::size_t n = s.size() - at - 1;
      if (n < 1 || n > 3) return std::nullopt;
      auto f = Digits(s, at + 1, n);
      if (!f) return std::nullopt;
      t.millisecond = *f * (n == 1 ? 100 : n == 2 ? 10 : 1);
    }
  }
  return t;
}

// A zone's offset from UTC in minutes: Z, or a sign and HH:MM, HHMM or HH.
std::optional<int32_t> ParseZone(std::string_view z) {
  if (z.size() == 1 && (z[0] == 'Z' || z[0] == 'z')) return 0;
  if (z.size() < 3 || (z[0] != '+' && z[0] != '-')) return std::nullopt;
  auto h = Digits(z, 1, 2);
  std::optional<int32_t> m = 0;
  if (z.size() == 6 && z[3] == ':') {
    m = Digits(z, 4, 2);
  } else if (z.size() == 5) {
    m = Digits(z, 3, 2);
  } else if (z.size() != 3) {
    return std::nullopt;
  }
  if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
  const int32_t minutes = *h * 60 + *m;
  return z[0] == '-' ? -minutes : minutes;
}

TypedField Empty() {
  TypedField t;
  t.kind = CELL_KIND_EMPTY;
  return t;
}

TypedField Text() {
  TypedField t;
  t.kind = CELL_KIND_TEXT;
  return t;
}

TypedField Date(double number, uint8_t dateKind) {
  TypedField t;
  t.kind = CELL_KIND_NUMBER;
  t.formatCategory = FORMAT_CATEGORY_DATE;
  t.dateKind = dateKind;
  t.number = number;
  return t;
}

// A date and time: the date, a blank or a 'T', the time, and perhaps a zone, which makes it
// the UTC date and time under zonesToUtc and text otherwise.
std::optional<TypedField> ParseDateTime(std::string_view field, const TypingRules& rules) {
  const auto day = ParseDate(field.substr(0, 10));
  if (!day) return std::nullopt;
  std::string_view rest = field.substr(11);
  // The time holds no sign and no Z, so either starts the zone.
  std::size_t zoneAt = 0;
  const auto inTime = [](char c) { return IsDigit(c) || c == ':' || c == '.'; };
  while (zoneAt < rest.size() && inTime(rest[zoneAt])) ++zoneAt;
  const auto time = ParseTime(rest.substr(0, zoneAt));
  if (!time) return std::nullopt;
  if (zoneAt == rest.size())
    return Date(*day + DayFraction(time->hour, time->minute, time->second, time->millisecond),
                DATE_KIND_DATE_TIME);
  const auto offset = ParseZone(rest.substr(zoneAt));
  if (!offset || !rules.zonesToUtc) return std::nullopt;
  int32_t minutes = time->hour * 60 + time->minute - *offset;
  double utcDay = *day;
  if (minutes < 0) {
    minutes += 24 * 60, utcDay -= 1;
  } else if (minutes >= 24 * 60) {
    minutes -= 24 * 60, utcDay += 1;
  }
  int32_t m = 0, d = 0, y = 0;
  DayNumberToDate(&utcDay, &m, &d, &y);
  if (y < 1 || y > 9999) return std::nullopt;
  TypedField t = Date(utcDay + DayFraction(minutes / 60, minutes % 60, time->second,
                                           time->millisecond),
                      DATE_KIND_DATE_TIME);
  t.displayFromValue = true;
  return t;
}
// A field in the host's date style: a date, a time or both, by the fields of the pattern.
std::optional<TypedField> ParsePatterned(std::string_view field, const DatePattern& pattern) {
  DateParts p;
  if (!pattern.Match(field, p)) return std::nullopt;
  double value = 0.0;
  if (pattern.HasDate()) {
    const auto day = DayNumberOf(p.year, p.month, p.day);
    if (!day) return std::nullopt;
    value = *day;
  }
  if (pattern.HasTime()) value += DayFraction(p.hour, p.minute, p.second, p.millisecond);
  const uint8_t kind = !pattern.HasTime() ? DATE_KIND_DATE
                       : pattern.HasDate() ? DATE_KIND_DATE_TIME
                                           : DATE_KIND_TIME;
  return Date(value, kind);
}

bool IsEmptyText(std::string_view field, const TypingRules& rules) {
  for (const std::string& e : rules.emptyTexts) {
    if (field == e) return true;
  }
  return false;
}

const TypingRules& DefaultRules() {
  static const TypingRules rules;
  return rules;
}

}  // namespace

TypedField TypeField(std::string_view field, const TypingRules& rules, bool quoted) {
  if (field.empty()) return Empty();
  if (!rules.emptyTexts.empty() || rules.noTyping || !rules.dateFormat.Empty()) {
    if (!quoted && !rules.emptyTexts.empty() && IsEmptyText(field, rules)) return Empty();
    if (rules.noTyping) return Text();
    if (!rules.dateFormat.Empty()) {
      if (auto t = ParsePatterned(field, rules.dateFormat)) return *t;
    }
  }
  if (auto n = ParseNumber(field, rules.decimalComma)) {
    TypedField t;
    t.kind = CELL_KIND_NUMBER;
    t.number = *n;
    return t;
  }
  if (field.size() == 10) {
    if (auto d = ParseDate(field)) return Date(*d, DATE_KIND_DATE);
  } else if (field.size() > 11 && (field[10] == ' ' || field[10] == 'T' || field[10] == 't')) {
    if (auto t = ParseDateTime(field, rules)) return *t;
  }
  if (field.size() <= 12) {
    if (auto tm = ParseTime(field))
      return Date(DayFraction(tm->hour, tm->minute, tm->second, tm->millisecond),
                  DATE_KIND_TIME);
  }
  return Text();
}

TypedField TypeField(std::string_view field) { return TypeField(field, DefaultRules()); }

TypedField TypeAsText(std::string_view field, const TypingRules& rules, bool quoted) {
  if (field.empty() || (!quoted && !rules.emptyTexts.empty() && IsEmptyText(field, rules)))
    return Empty();
  return Text();
}

}  // namespace wk
