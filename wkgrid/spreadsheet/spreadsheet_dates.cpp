/*
 * Works out whether a spreadsheet number is a date, a time or both, and turns serials, ISO dates
 * and durations into day numbers or fractions of a day. A number format, by its id or its code,
 * yields a date kind, 0 meaning none; DayNumberOfSerial takes such a kind, because a time keeps
 * only its fraction. The two text parsers stand apart from that path and return nullopt for text
 * they do not accept. The functions share no state, so they can be called in any order.
 */
#include "wkgrid/spreadsheet/spreadsheet_dates.h"

#include <charconv>
#include <cmath>

#include "datetime/calendar.h"
#include "outside/cell_record.h"

namespace wk {
namespace {

// DayNumbers of 30 December 1899 and of 1 January 1904, the days before serial 1 of each
// system.
constexpr double Epoch1900 = 2415019.0;
constexpr double Epoch1904 = 2416481.0;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes exactly n digits, without sign or blanks, and fails if the text ends sooner. The callers
// ask for at most 4, so out cannot overflow; after a failure it may hold part of the number.
bool Digits(std::string_view s, std::size_t at, std::size_t n, int32_t& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

uint8_t DateKindOfBuiltInFormat(int32_t id) {
  if (id >= 14 && id <= 17) return DATE_KIND_DATE;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DATE_KIND_TIME;
  if (id == 22) return DATE_KIND_DATE_TIME;
  return 0;
}

// First gathers the date letters with runs collapsed, then judges each m by its neighbours.
// "yyyy-mm-dd hh:mm:ss" becomes y m d h m s: the first m is a month, the second follows h and is
// minutes, so the result is a date and time.
uint8_t DateKindOfFormatCode(std::string_view code) {
  // The letters that count, in order, with quoted texts, bracketed parts ([Red], [$-409]) and
  // escaped characters left out.
  std::string_view::size_type i = 0;
  char letters[64];
  std::size_t count = 0;
  // Only the first section, up to a semicolon outside quotes and brackets, decides the kind.
  while (i < code.size() && code[i] != ';') {
    const char c = code[i];
    if (c == '"') {
      const auto close = code.find('"', i + 1);
      i = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    if (c == '[') {
      // [h], [mm], [ss]: elapsed time, which counts as its letter; anything else in brackets
      // (a colour, a locale) is no part of the date.
      const auto close = code.find(']', i + 1);
      const std::string_view inside =
          code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      const char first = inside.empty() ? '\0' : Lower(inside[0]);
      if ((first == 'h' || first == 'm' || first == 's') &&
          inside.find_first_not_of(inside[0]) == std::string_view::npos && count < sizeof letters)
        letters[count++] = first;
      i = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    if (c == '\\' || c == '_' || c == '*') {
      // Skips the character that follows as well, since it is not a date letter here; i may pass
      // the end, which the loop's test allows for.
      i += 2;
      continue;
    }
    const char l = Lower(c);
    // AM/PM and A/P mark a clock of 12 hours; their M and P are no date parts.
    if (l == 'a' && code.size() - i >= 5 &&
        Lower(code[i + 1]) == 'm' && code[i + 2] == '/' && Lower(code[i + 3]) == 'p' &&
        Lower(code[i + 4]) == 'm') {
      i += 5;
      continue;
    }
    if (l == 'a' && code.size() - i >= 3 && code[i + 1] == '/' && Lower(code[i + 2]) == 'p') {
      i += 3;
      continue;
    }
    // Separators are not gathered, so "h:mm" gives h m and the two letters count as neighbours.
    if ((l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') &&
        (count == 0 || letters[count - 1] != l) && count < sizeof letters)
      letters[count++] = l;
    ++i;
  }
  bool date = false, time = false;
  for (std::size_t k = 0; k < count; ++k) {
    const char l = letters[k];
    if (l == 'd' || l == 'y') date = true;
    if (l == 'h' || l == 's') time = true;
    if (l == 'm') {
      // An m is minutes right after h or right before s, as in "mm:ss"; otherwise it is a month,
      // as in "mm/yy".
      const bool minutes = (k > 0 && letters[k - 1] == 'h') || (k + 1 < count && letters[k + 1] == 's');
      (minutes ? time : date) = true;
    }
  }
  if (date && time) return DATE_KIND_DATE_TIME;
  if (date) return DATE_KIND_DATE;
  if (time) return DATE_KIND_TIME;
  return 0;
}

double DayNumberOfSerial(double serial, bool system1904, uint8_t dateKind) {
  // A time drops its whole days, whichever date system is used: 1.25 becomes 0.25.
  if (dateKind == DATE_KIND_TIME) return serial - std::floor(serial);
  if (system1904) return Epoch1904 + serial;
  // The 1900 system counts a 29 February 1900 that never was, so serials below 61 need one day
  // more. Serial 59 gives 2415079, 28 February; 60 and 61 both give 2415080, 1 March.
  return serial < 61 ? Epoch1900 + 1 + serial : Epoch1900 + serial;
}

std::optional<double> DayNumberOfIsoDate(std::string_view text, bool* hasTime) {
  int32_t year = 0, month = 0, day = 0;
  if (text.size() < 10 || !Digits(text, 0, 4, year) || text[4] != '-' ||
      !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day))
    return std::nullopt;
  // Only a coarse range check: 31 April passes here and is left to DateToDayNumber.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return std::nullopt;
  double number = 0;
  if (!DateToDayNumber(month, day, year, &number)) return std::nullopt;
  *hasTime = false;
  if (text.size() == 10) return number;
  int32_t h = 0, m = 0, s = 0;
  // The length is tested before text[13] is read; seconds may be missing, so "T06:30" after the
  // date is enough.
  if (text[10] != 'T' || !Digits(text, 11, 2, h) || text.size() < 16 || text[13] != ':' ||
      !Digits(text, 14, 2, m))
    return std::nullopt;
  double seconds = 0;
  if (text.size() > 16 && text[16] == ':') {
    if (!Digits(text, 17, 2, s)) return std::nullopt;
    seconds = s;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
      double scale = 0.1;
      for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05.
        seconds += (text[at] - '0') * scale;
        scale /= 10;
      }
    }
  }
  // Seconds from 60 to below 61 let a leap second through; 23:59:60 comes out as the next
  // midnight.
  if (h > 23 || m > 59 || seconds >= 61) return std::nullopt;
  *hasTime = true;
  return number + (h * 3600.0 + m * 60.0 + seconds) / 86400.0;
}

// Sums the parts in days and returns the fraction: "PT1H30M" gives 1/24 + 30/1440 = 0.0625.
std::optional<double> DayFractionOfDuration(std::string_view text) {
  if (text.empty() || text[0] != 'P') return std::nullopt;
  double days = 0;
  bool inTime = false;
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == 'T') {
      inTime = true;
      ++i;
      continue;
    }
    double value = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // A number must be followed by its unit, so "PT5" is refused; this also keeps text[i++] inside
    // the text.
    if (r.ec != std::errc() || r.ptr == text.data() + text.size()) return std::nullopt;
    i = static_cast<std::size_t>(r.ptr - text.data());
    const char unit = text[i++];
    // Units count only on their own side of the T. An M before it would be months, which have no
    // fixed length in days, and is refused.
    if (unit == 'D' && !inTime) days += value;
    else if (unit == 'H' && inTime) days += value / 24;
    else if (unit == 'M' && inTime) days += value / 1440;
    else if (unit == 'S' && inTime) days += value / 86400;
    else return std::nullopt;
  }
  // Whole days are dropped, so "P1DT12H" gives 0.5; floor also brings a negative sum into range,
  // -0.25 becoming 0.75.
  return days - std::floor(days);
}

}  // namespace wk
