#include "wkgrid/display_text.h"

#include <charconv>
#include <cmath>

#include "datetime/calendar.h"
#include "outside/cell_record.h"

namespace wk {
namespace {

// A generated display: a shortest round-trip double is at most 24 characters; a date and time
// at most 11 + 6 + 1 + 12 (a year of a DayNumber's whole range and the clock).
class Shown {
 public:
  explicit Shown(char* text) : text_(text) {}
  void Push(char c) {
    if (n_ < GeneratedDisplayBytes) text_[n_++] = c;
  }
  // v of 0 to 10^width - 1 in exactly width digits (width 1 to 4): the fields of a date and a
  // time, nearly always, written without a division loop of their own.
  void Digits(uint32_t v, int width) {
    if (n_ + 4 > GeneratedDisplayBytes) return;
    char* p = text_ + n_;
    switch (width) {
      case 4: p[0] = static_cast<char>('0' + v / 1000); v %= 1000; ++p; [[fallthrough]];
      case 3: p[0] = static_cast<char>('0' + v / 100); v %= 100; ++p; [[fallthrough]];
      case 2: p[0] = static_cast<char>('0' + v / 10); v %= 10; ++p; [[fallthrough]];
      default: p[0] = static_cast<char>('0' + v); ++p;
    }
    n_ = static_cast<std::size_t>(p - text_);
  }
  void Padded(int64_t v, int width) {
    if (v >= 0 && v < 10000 && width == 4) return Digits(static_cast<uint32_t>(v), 4);
    if (v >= 0 && v < 100 && width == 2) return Digits(static_cast<uint32_t>(v), 2);
    if (v >= 0 && v < 1000 && width == 3) return Digits(static_cast<uint32_t>(v), 3);
    if (v < 0) {
      Push('-');
      v = -v;
    }
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    for (auto n = r.ptr - digits; n < width; ++n) Push('0');
    for (const char* p = digits; p < r.ptr; ++p) Push(*p);
  }
  void Shortest(double number) {
    // A whole number below 10^15 in fixed notation is its integer's digits, which are made far
    // faster than the shortest form of a double; fixed is what that form takes unless the
    // scientific one is shorter ("1e+05" for 100000, the trailing zeros going into the
    // exponent). 0 is left to the general form, which tells -0 apart.
    if (number != 0.0 && number > -1e15 && number < 1e15 && number == std::trunc(number)) {
      const auto v = static_cast<int64_t>(number);
      uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
      int digits = 0, zeros = 0;
      for (uint64_t m = magnitude; m != 0; m /= 10) ++digits;
      while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++zeros;
      }
      const int kept = digits - zeros;
      const int scientific = kept + (kept > 1 ? 1 : 0) + 4;  // d[.ddd]e+XX
      if (digits <= scientific) {
        auto r = std::to_chars(text_ + n_, text_ + GeneratedDisplayBytes, v);
        if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - text_);
        return;
      }
    }
    auto r = std::to_chars(text_ + n_, text_ + GeneratedDisplayBytes, number);
    if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - text_);
  }
  std::string_view View() const { return {text_, n_}; }

 private:
  char* text_;
  std::size_t n_ = 0;
};

void PutDate(Shown& out, double number) {
  int32_t month = 0, day = 0, year = 0;
  DayNumberToDate(&number, &month, &day, &year);
  out.Padded(year, 4);
  out.Push('-');
  out.Padded(month, 2);
  out.Push('-');
  out.Padded(day, 2);
}

void PutTime(Shown& out, double number) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  FractionToTime(&number, &h, &m, &s, &ms);
  out.Padded(h, 2);
  out.Push(':');
  out.Padded(m, 2);
  out.Push(':');
  out.Padded(s, 2);
  if (ms != 0) {
    out.Push('.');
    out.Padded(ms, 3);
  }
}

void Generate(Shown& out, double number, uint8_t formatCategory, uint8_t dateKind) {
  if (formatCategory == FORMAT_CATEGORY_DATE && std::isfinite(number)) {
    if (dateKind == DATE_KIND_DATE) {
      PutDate(out, number);
    } else if (dateKind == DATE_KIND_TIME) {
      PutTime(out, number);
    } else {
      PutDate(out, number);
      out.Push(' ');
      PutTime(out, number);
    }
    return;
  }
  out.Shortest(number);
}

}  // namespace

std::size_t WriteGeneratedDisplay(char* text, double number, uint8_t formatCategory,
                                  uint8_t dateKind) {
  Shown out(text);
  Generate(out, number, formatCategory, dateKind);
  return out.View().size();
}

std::string GeneratedDisplay(double number, uint8_t formatCategory, uint8_t dateKind) {
  char text[GeneratedDisplayBytes];
  return std::string(text, WriteGeneratedDisplay(text, number, formatCategory, dateKind));
}

bool ShowsAsGenerated(std::string_view text, double number, uint8_t formatCategory,
                      uint8_t dateKind) {
  // No generated display is longer than its buffer, nor empty.
  if (text.empty() || text.size() > 40) return false;
  char shown[GeneratedDisplayBytes];
  Shown out(shown);
  Generate(out, number, formatCategory, dateKind);
  return out.View() == text;
}

}  // namespace wk
