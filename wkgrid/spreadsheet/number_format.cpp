#include "wkgrid/spreadsheet/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "datetime/calendar.h"
#include "outside/cell_record.h"
#include "wkgrid/display_text.h"

namespace wk {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A run of one date or clock letter (yyyy, mm, [h]); an m is resolved to month or minutes
// once every run is known ('n' for minutes).
struct Run {
  char letter;
  uint8_t count;
  bool elapsed;
};

bool StartsWithNoCase(std::string_view code, std::size_t at, std::string_view word) {
  if (code.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (Lower(code[at + k]) != Lower(word[k])) return false;
  return true;
}

}  // namespace

NumberFormat NumberFormatOfCode(std::string_view code) {
  Run runs[32];
  std::size_t count = 0;
  bool twelveHours = false;
  uint8_t decimals = 0;
  auto add = [&](char letter, std::size_t n, bool elapsed) {
    if (count == std::size(runs)) return;
    runs[count++] = Run{letter, static_cast<uint8_t>(n > 255 ? 255 : n), elapsed};
  };
  std::size_t i = 0;
  while (i < code.size() && code[i] != ';') {
    const char c = code[i];
    if (c == '"') {
      const auto close = code.find('"', i + 1);
      i = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    if (c == '[') {
      // [h], [mm], [ss]: elapsed time; anything else in brackets (a colour, a locale, a
      // condition) is no part of the date.
      const auto close = code.find(']', i + 1);
      const std::string_view inside =
          code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      const char first = inside.empty() ? '\0' : Lower(inside[0]);
      bool same = !inside.empty();
      for (char k : inside) same = same && Lower(k) == first;
      if (same && (first == 'h' || first == 'm' || first == 's')) add(first, inside.size(), true);
      i = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    if (c == '\\' || c == '_' || c == '*') {
      i += 2;
      continue;
    }
    // AM/PM and A/P mark a clock of 12 hours; their M and P are no date parts.
    if (StartsWithNoCase(code, i, "am/pm")) {
      twelveHours = true;
      i += 5;
      continue;
    }
    if (StartsWithNoCase(code, i, "a/p")) {
      twelveHours = true;
      i += 3;
      continue;
    }
    if (c == '.' && count > 0 && runs[count - 1].letter == 's') {
      std::size_t zeros = 0;
      while (i + 1 + zeros < code.size() && code[i + 1 + zeros] == '0') ++zeros;
      decimals = static_cast<uint8_t>(zeros > 3 ? 3 : zeros);
      i += 1 + zeros;
      continue;
    }
    const char l = Lower(c);
    if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') {
      std::size_t n = 1;
      while (i + n < code.size() && Lower(code[i + n]) == l) ++n;
      add(l, n, false);
      i += n;
      continue;
    }
    ++i;
  }
  NumberFormat f;
  bool date = false, time = false;
  for (std::size_t k = 0; k < count; ++k) {
    Run& r = runs[k];
    if (r.letter == 'm') {
      const bool minutes = r.elapsed || (k > 0 && runs[k - 1].letter == 'h') ||
                           (k + 1 < count && runs[k + 1].letter == 's');
      if (minutes) r.letter = 'n';
    }
    if (r.letter == 'd' || r.letter == 'y' || r.letter == 'm') date = true;
    else time = true;
  }
  f.dateKind = date && time ? DATE_KIND_DATE_TIME : date ? DATE_KIND_DATE
               : time        ? DATE_KIND_TIME
                             : 0;
  if (f.dateKind == 0) return f;
  f.decimals = decimals;
  if (!date) {
    for (std::size_t k = 0; k < count; ++k) {
      if (!runs[k].elapsed) continue;
      f.elapsed = runs[k].letter == 'n' ? 'm' : runs[k].letter;
      f.elapsedWidth = runs[k].count;
      const char last = runs[count - 1].letter;
      f.elapsedLast = last == 'n' ? 'm' : last;
      return f;
    }
  }
  if (count == 1 && !twelveHours && runs[0].letter != 'n') {
    f.part = runs[0].letter;
    f.partWidth = runs[0].count;
  }
  return f;
}

NumberFormat NumberFormatOfBuiltIn(int32_t id) {
  // The codes the ids stand for, as the file formats' descriptions give them.
  switch (id) {
    case 14: return NumberFormatOfCode("m/d/yyyy");
    case 15: return NumberFormatOfCode("d-mmm-yy");
    case 16: return NumberFormatOfCode("d-mmm");
    case 17: return NumberFormatOfCode("mmm-yy");
    case 18: return NumberFormatOfCode("h:mm AM/PM");
    case 19: return NumberFormatOfCode("h:mm:ss AM/PM");
    case 20: return NumberFormatOfCode("h:mm");
    case 21: return NumberFormatOfCode("h:mm:ss");
    case 22: return NumberFormatOfCode("m/d/yyyy h:mm");
    case 45: return NumberFormatOfCode("mm:ss");
    case 46: return NumberFormatOfCode("[h]:mm:ss");
    case 47: return NumberFormatOfCode("mm:ss.0");
    default: return {};
  }
}

namespace {

constexpr const char* MonthNames[12] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
// From Monday, as WeekdayIndex counts.
constexpr const char* DayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
constexpr int64_t Tens[4] = {1, 10, 100, 1000};
constexpr double MillisecondsPerDay = 86400000.0;

// Writes into a buffer of GeneratedDisplayBytes, never past it.
class Out {
 public:
  explicit Out(char* text) : text_(text) {}
  void Put(std::string_view s) {
    for (char c : s)
      if (n_ < GeneratedDisplayBytes) text_[n_++] = c;
  }
  // v in at least width digits.
  void Number(int64_t v, int width) {
    if (v < 0) {
      Put("-");
      v = v == INT64_MIN ? INT64_MAX : -v;
    }
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && n < 24);
    for (int k = n; k < width; ++k) Put("0");
    while (n > 0) {
      const char c = digits[--n];
      Put(std::string_view(&c, 1));
    }
  }
  std::size_t Size() const { return n_; }

 private:
  char* text_;
  std::size_t n_ = 0;
};

// The clock of a whole count of units (10^decimals a second) since midnight.
void PutClock(Out& out, int64_t units, int decimals) {
  const int64_t seconds = units / Tens[decimals];
  out.Number(seconds / 3600, 2);
  out.Put(":");
  out.Number(seconds / 60 % 60, 2);
  out.Put(":");
  out.Number(seconds % 60, 2);
  if (decimals > 0) {
    out.Put(".");
    out.Number(units % Tens[decimals], decimals);
  }
}

}  // namespace

std::size_t WriteFormattedNumber(char* text, double number, uint8_t dateKind,
                                 const NumberFormat& format) {
  // A date alone is its day, as the worksheet shows every date.
  if (dateKind == DATE_KIND_DATE && format.part == 0 && format.elapsed == 0)
    return WriteGeneratedDisplay(text, number, FORMAT_CATEGORY_DATE, DATE_KIND_DATE);
  const int decimals = format.decimals > 3 ? 3 : format.decimals;
  // Beyond any day a calendar or a clock shows: the number as it is.
  if (!std::isfinite(number) || std::fabs(number) * MillisecondsPerDay > 9e15)
    return WriteGeneratedDisplay(text, number, 0, 0);
  // A time is shown cut to the last field the format shows, as a spreadsheet shows it (never
  // a second or a day later), from the nearest millisecond, which a day fraction holds.
  const int64_t cut = Tens[3 - decimals];
  Out out(text);
  if (format.elapsed != 0) {
    const int64_t units = std::llround(std::fabs(number) * MillisecondsPerDay) / cut;
    const int64_t seconds = units / Tens[decimals];
    if (number < 0 && units != 0) out.Put("-");
    const char first = format.elapsed, last = format.elapsedLast;
    const int width = format.elapsedWidth;
    if (first == 'h') {
      out.Number(seconds / 3600, width);
      if (last == 'm' || last == 's') {
        out.Put(":");
        out.Number(seconds / 60 % 60, 2);
      }
      if (last == 's') {
        out.Put(":");
        out.Number(seconds % 60, 2);
      }
    } else if (first == 'm') {
      out.Number(seconds / 60, width);
      if (last == 's') {
        out.Put(":");
        out.Number(seconds % 60, 2);
      }
    } else {
      out.Number(seconds, width);
    }
    if (decimals > 0 && last == 's') {
      out.Put(".");
      out.Number(units % Tens[decimals], decimals);
    }
    return out.Size();
  }
  // The date and the clock once the time is rounded to the format's decimals of a second.
  double day = std::floor(number);
  int64_t milliseconds = std::llround((number - day) * MillisecondsPerDay);
  if (milliseconds >= static_cast<int64_t>(MillisecondsPerDay)) {
    day += 1;
    milliseconds = 0;
  }
  const int64_t units = milliseconds / cut;
  if (format.part != 0) {
    int32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(&day, &month, &dayOfMonth, &year);
    const int width = format.partWidth;
    const int64_t seconds = units / Tens[decimals];
    switch (format.part) {
      case 'y':
        if (width <= 2) out.Number((year % 100 + 100) % 100, 2);
        else out.Number(year, 4);
        break;
      case 'm': {
        const char* name = MonthNames[(month + 11) % 12];
        if (width >= 5) out.Put(std::string_view(name, 1));
        else if (width == 4) out.Put(name);
        else if (width == 3) out.Put(std::string_view(name, 3));
        else out.Number(month, width);
        break;
      }
      case 'd': {
        const char* name = DayNames[WeekdayIndex(&day)];
        if (width >= 4) out.Put(name);
        else if (width == 3) out.Put(std::string_view(name, 3));
        else out.Number(dayOfMonth, width);
        break;
      }
      case 'h': out.Number(seconds / 3600, width >= 2 ? 2 : 1); break;
      default:
        out.Number(seconds % 60, width >= 2 ? 2 : 1);
        if (decimals > 0) {
          out.Put(".");
          out.Number(units % Tens[decimals], decimals);
        }
    }
    return out.Size();
  }
  if (dateKind == DATE_KIND_DATE_TIME) {
    char date[GeneratedDisplayBytes];
    out.Put(std::string_view(date, WriteGeneratedDisplay(date, day, FORMAT_CATEGORY_DATE,
                                                         DATE_KIND_DATE)));
    out.Put(" ");
  }
  PutClock(out, units, decimals);
  return out.Size();
}

}  // namespace wk
