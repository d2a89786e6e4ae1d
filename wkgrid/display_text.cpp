#include "wkgrid/display_text.h"

#include <charconv>
#include <cmath>

#include "datetime/calendar.h"
#include "outside/cell_record.h"

namespace wk {
namespace {

void AppendPadded(std::string& out, int64_t v, int width) {
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, v);
  for (auto n = r.ptr - digits; n < width; ++n) out.push_back('0');
  out.append(digits, r.ptr);
}

void AppendDate(std::string& out, double number) {
  int32_t month = 0, day = 0, year = 0;
  DayNumberToDate(&number, &month, &day, &year);
  AppendPadded(out, year, 4);
  out.push_back('-');
  AppendPadded(out, month, 2);
  out.push_back('-');
  AppendPadded(out, day, 2);
}

void AppendTime(std::string& out, double number) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  FractionToTime(&number, &h, &m, &s, &ms);
  AppendPadded(out, h, 2);
  out.push_back(':');
  AppendPadded(out, m, 2);
  out.push_back(':');
  AppendPadded(out, s, 2);
  if (ms != 0) {
    out.push_back('.');
    AppendPadded(out, ms, 3);
  }
}

}  // namespace

std::string GeneratedDisplay(double number, uint8_t formatCategory, uint8_t dateKind) {
  std::string out;
  if (formatCategory == FORMAT_CATEGORY_DATE && std::isfinite(number)) {
    if (dateKind == DATE_KIND_DATE) {
      AppendDate(out, number);
    } else if (dateKind == DATE_KIND_TIME) {
      AppendTime(out, number);
    } else {
      AppendDate(out, number);
      out.push_back(' ');
      AppendTime(out, number);
    }
    return out;
  }
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.assign(buffer, r.ptr);
  return out;
}

}  // namespace wk
