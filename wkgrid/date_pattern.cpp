#include "wkgrid/date_pattern.h"

#include <array>

namespace wk {
namespace {

// Long enough for any date style; the matcher recurses once per item of the pattern.
constexpr std::size_t MaxPatternBytes = 128;

constexpr const char* Directives = "%Y %y %m %d %b %B %H %I %M %S %p %%";

constexpr std::array<std::string_view, 12> MonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether field holds `word` at `at`, in any case.
bool HasWordAt(std::string_view field, std::size_t at, std::string_view word) {
  if (field.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(field[at + i]) != word[i]) return false;
  }
  return true;
}

// Exactly n digits at `at`; false when they are not there.
bool DigitsAt(std::string_view field, std::size_t at, std::size_t n, int32_t& value) {
  if (field.size() - at < n) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (!IsDigit(field[i])) return false;
    value = value * 10 + (field[i] - '0');
  }
  return true;
}

}  // namespace

// The fields found so far on the way through the pattern.
struct DatePattern::Found {
  DateParts parts;
  bool pm = false;
};

bool DatePattern::Compile(std::string_view pattern, DatePattern& out, std::string& error) {
  out = DatePattern{};
  if (pattern.empty()) return true;
  const std::string quoted = "'" + std::string(pattern) + "'";
  if (pattern.size() > MaxPatternBytes) {
    error = "the date format is longer than " + std::to_string(MaxPatternBytes) + " bytes";
    return false;
  }
  // Which field each directive fills: one year, one month, one day, one hour, ...
  enum Field { Year, MonthField, DayField, Hour, MinuteField, SecondField, Meridiem, Fields };
  std::array<char, Fields> seen{};  // the directive that filled the field, or 0
  DatePattern p;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      p.items_.push_back({Kind::Literal, pattern[i]});
      continue;
    }
    if (++i == pattern.size()) {
      error = "the date format " + quoted + " ends in a lone %";
      return false;
    }
    const char d = pattern[i];
    Kind kind = Kind::Literal;
    Field field = Fields;
    switch (d) {
      case '%': p.items_.push_back({Kind::Literal, '%'}); continue;
      case 'Y': kind = Kind::Year4, field = Year; break;
      case 'y': kind = Kind::Year2, field = Year; break;
      case 'm': kind = Kind::Month, field = MonthField; break;
      case 'b':
      case 'B': kind = Kind::MonthName, field = MonthField; break;
      case 'd': kind = Kind::Day, field = DayField; break;
      case 'H': kind = Kind::Hour24, field = Hour; break;
      case 'I': kind = Kind::Hour12, field = Hour; break;
      case 'M': kind = Kind::Minute, field = MinuteField; break;
      case 'S': kind = Kind::Second, field = SecondField; break;
      case 'p': kind = Kind::AmPm, field = Meridiem; break;
      default:
        error = "the date format " + quoted + " has %" + std::string(1, d) +
                ", which is none of " + Directives;
        return false;
    }
    if (seen[field] != 0) {
      error = "the date format " + quoted + " has %" + std::string(1, d) + " after %" +
              std::string(1, seen[field]) + ", which gives the same field";
      return false;
    }
    seen[field] = d;
    p.items_.push_back({kind, 0});
  }
  const bool anyDate = seen[Year] || seen[MonthField] || seen[DayField];
  const bool anyTime = seen[Hour] || seen[MinuteField] || seen[SecondField] || seen[Meridiem];
  if (!anyDate && !anyTime) {
    error = "the date format " + quoted + " has no date or time field (" + Directives + ")";
    return false;
  }
  if (anyDate && !(seen[Year] && seen[MonthField] && seen[DayField])) {
    error = "the date format " + quoted +
            " needs a year, a month and a day (%Y or %y, %m or %b, %d)";
    return false;
  }
  if (anyTime && !(seen[Hour] && seen[MinuteField])) {
    error = "the date format " + quoted + " needs an hour and minutes (%H or %I, %M)";
    return false;
  }
  if ((seen[Hour] == 'I') != (seen[Meridiem] != 0)) {
    error = "the date format " + quoted + " needs %I and %p together";
    return false;
  }
  p.hasDate_ = anyDate;
  p.hasTime_ = anyTime;
  out = std::move(p);
  return true;
}

bool DatePattern::Match(std::string_view field, DateParts& parts) const {
  if (items_.empty()) return false;
  Found found;
  if (!MatchFrom(0, field, 0, found)) return false;
  parts = found.parts;
  if (!hasDate_) parts.year = parts.month = parts.day = 0;
  // 12 AM is the day's first hour, 12 PM its thirteenth.
  for (const Item& item : items_) {
    if (item.kind == Kind::Hour12) parts.hour = parts.hour % 12 + (found.pm ? 12 : 0);
  }
  return true;
}

// Matches the items from `item` on against the field from `at` on. A number of one or two
// digits is tried long first, then short, and a month name full first, so that "%m%d" and
// "%B" find their reading wherever one exists; no field appears twice, so the tries are few.
bool DatePattern::MatchFrom(std::size_t item, std::string_view field, std::size_t at,
                            Found& found) const {
  if (item == items_.size()) return at == field.size();
  const Item& it = items_[item];
  DateParts& p = found.parts;
  int32_t v = 0;
  switch (it.kind) {
    case Kind::Literal:
      return at < field.size() && field[at] == it.literal &&
             MatchFrom(item + 1, field, at + 1, found);
    case Kind::Year4:
      if (!DigitsAt(field, at, 4, v) || v < 1) return false;
      p.year = v;
      return MatchFrom(item + 1, field, at + 4, found);
    case Kind::Year2:
      if (!DigitsAt(field, at, 2, v)) return false;
      p.year = v >= 69 ? 1900 + v : 2000 + v;
      return MatchFrom(item + 1, field, at + 2, found);
    case Kind::MonthName:
      for (std::size_t m = 0; m < MonthNames.size(); ++m) {
        const std::string_view name = MonthNames[m];
        for (const std::size_t n : {name.size(), std::size_t{3}}) {
          if (HasWordAt(field, at, name.substr(0, n))) {
            p.month = static_cast<int32_t>(m + 1);
            if (MatchFrom(item + 1, field, at + n, found)) return true;
          }
          if (name.size() == 3) break;  // "may" is its own abbreviation
        }
      }
      return false;
    case Kind::AmPm:
      if (HasWordAt(field, at, "am") || HasWordAt(field, at, "pm")) {
        found.pm = Lower(field[at]) == 'p';
        return MatchFrom(item + 1, field, at + 2, found);
      }
      return false;
    default:
      break;
  }
  // The numbers of one or two digits.
  for (const std::size_t n : {std::size_t{2}, std::size_t{1}}) {
    if (!DigitsAt(field, at, n, v)) continue;
    switch (it.kind) {
      case Kind::Month:
        if (v < 1 || v > 12) continue;
        p.month = v;
        break;
      case Kind::Day:
        if (v < 1 || v > 31) continue;
        p.day = v;
        break;
      case Kind::Hour24:
        if (v > 23) continue;
        p.hour = v;
        break;
      case Kind::Hour12:
        if (v < 1 || v > 12) continue;
        p.hour = v;
        break;
      case Kind::Minute:
        if (v > 59) continue;
        p.minute = v;
        break;
      case Kind::Second:
        if (v > 59) continue;
        p.second = v;
        break;
      default:
        return false;
    }
    std::size_t next = at + n;
    if (it.kind == Kind::Second && next < field.size() && field[next] == '.') {
      // A fraction of the second: .f, .ff or .fff, the longest first.
      for (std::size_t f = 3; f >= 1; --f) {
        int32_t fraction = 0;
        if (!DigitsAt(field, next + 1, f, fraction)) continue;
        p.millisecond = fraction * (f == 1 ? 100 : f == 2 ? 10 : 1);
        if (MatchFrom(item + 1, field, next + 1 + f, found)) return true;
      }
    }
    p.millisecond = 0;
    if (MatchFrom(item + 1, field, next, found)) return true;
  }
  return false;
}

}  // namespace wk
