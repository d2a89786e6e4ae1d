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
  void Push(char c) {
    if (n_ < sizeof text_) text_[n_++] = c;
  }
  void Padded(int64_t v, int width) {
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
    auto r = std::to_chars(text_ + n_, text_ + sizeof text_, number);
    if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - text_);
  }
  std::string_view View() const { return {text_, n_}; }

 private:
  char text_[64];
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

std::string GeneratedDisplay(double number, uint8_t formatCategory, uint8_t dateKind) {
  Shown out;
  Generate(out, number, formatCategory, dateKind);
  return std::string(out.View());
}

bool ShowsAsGenerated(std::string_view text, double number, uint8_t formatCategory,
                      uint8_t dateKind) {
  // No generated display is longer than its buffer, nor empty.
  if (text.empty() || text.size() > 40) return false;
  Shown out;
  Generate(out, number, formatCategory, dateKind);
  return out.View() == text;
}

}  // namespace wk
