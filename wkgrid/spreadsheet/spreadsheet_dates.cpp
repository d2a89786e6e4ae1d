/*
 * Turns the dates and times of workbooks into DayNumbers, with the time of day as the fraction.
 * Serials are shifted by the epoch of their system; ISO dates are read at fixed positions, checked
 * by DateToDayNumber and given their time. Durations are summed into plain days without an epoch.
 * The functions share no state, and the readers of texts answer nullopt for what they refuse.
 */
#include "wkgrid/spreadsheet/spreadsheet_dates.h"

#include <charconv>
#include <cmath>

#include "datetime/calendar.h"
#include "outside/cell_record.h"
#include "wkgrid/spreadsheet/number_format.h"

namespace wk {
namespace {

// DayNumbers of 30 December 1899 and of 1 January 1904, the days before serial 1 of each
// system.
constexpr double Epoch1900 = 2415019.0;
constexpr double Epoch1904 = 2416481.0;

// The length is tested first, so callers may ask for digits past the end of a short text.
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

uint8_t DateKindOfBuiltInFormat(int32_t id) { return NumberFormatOfBuiltIn(id).dateKind; }

uint8_t DateKindOfFormatCode(std::string_view code) { return NumberFormatOfCode(code).dateKind; }

// The extra day below 61 closes the gap at the false leap day: 59 gives 2415079, 28 February 1900,
// and 61 gives 2415080, 1 March.
double DayNumberOfSerial(double serial, DateSystem system) {
  switch (system) {
    case DateSystem::Serial1904: return Epoch1904 + serial;
    case DateSystem::Calendar: return Epoch1900 + serial;
    default: return serial < 61 ? Epoch1900 + 1 + serial : Epoch1900 + serial;
  }
}

std::optional<double> DayNumberOfIsoDate(std::string_view text, bool* hasTime) {
  int32_t year = 0, month = 0, day = 0;
  if (text.size() < 10 || !Digits(text, 0, 4, year) || text[4] != '-' ||
      !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return std::nullopt;
  double number = 0;
  if (!DateToDayNumber(month, day, year, &number)) return std::nullopt;
  *hasTime = false;
  if (text.size() == 10) return number;
  int32_t h = 0, m = 0, s = 0;
  // The size test must stand before text[13], as Digits has proved only 13 characters. Seconds may
  // be missing: "2024-01-01T12:00" adds 0.5.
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
        seconds += (text[at] - '0') * scale;
        scale /= 10;
      }
    }
  }
  // A leap second passes: 23:59:60.5 adds 86400.5 / 86400, just into the next day.
  if (h > 23 || m > 59 || seconds >= 61) return std::nullopt;
  *hasTime = true;
  return number + (h * 3600.0 + m * 60.0 + seconds) / 86400.0;
}

std::optional<double> DaysOfDuration(std::string_view text) {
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
    // A number needs a unit after it; without the second test the next read would go past the end.
    if (r.ec != std::errc() || r.ptr == text.data() + text.size()) return std::nullopt;
    i = static_cast<std::size_t>(r.ptr - text.data());
    const char unit = text[i++];
    // M counts only after T, as minutes; before it M would be months, which have no fixed length.
    // "P1DT12H" gives 1 + 12/24 = 1.5.
    if (unit == 'D' && !inTime) days += value;
    else if (unit == 'H' && inTime) days += value / 24;
    else if (unit == 'M' && inTime) days += value / 1440;
    else if (unit == 'S' && inTime) days += value / 86400;
    else return std::nullopt;
  }
  return days;
}

}  // namespace wk
