// The shape of a number in an N field and its text with a field's decimals (dbase.h), in the
// C locale's form whatever the process locale is.
#include "engine/dbase/dbase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace tblw::dbase {
namespace {

// The text of value with exactly `decimals` decimals when its shortest round-trip text has no
// more decimals than that and |value| * 10^decimals < 10^15: the double then lies within half
// an ulp of that text, far less than half a unit of the last decimal, so the correctly rounded
// text is the shortest one padded with zeros. 0 for every other number (the general path).
// `shortest` is that text in fixed notation, made here when empty.
size_t ShortFixedText(double value, std::string_view shortest, int decimals, char* out,
                      size_t capacity) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals < 0 || decimals > 15 || !(std::fabs(value) * kPowers[decimals] < 1e15)) return 0;
  char buf[64];
  if (shortest.empty()) {
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return 0;
    shortest = std::string_view(buf, static_cast<size_t>(r.ptr - buf));
  }
  const char* begin = shortest.data();
  const char* end = begin + shortest.size();
  const char* point = std::find(begin, end, '.');
  const int have = point == end ? 0 : static_cast<int>(end - point - 1);
  if (have > decimals) return 0;
  const size_t n = shortest.size() + (have == 0 && decimals > 0 ? 1 : 0) +
                   static_cast<size_t>(decimals - have);
  if (n > capacity) return 0;
  char* p = std::copy(begin, end, out);
  if (have == 0 && decimals > 0) *p++ = '.';
  std::fill(p, p + (decimals - have), '0');
  return n;
}

size_t WithoutNegativeZero(char* out, size_t n) {
  if (n > 0 && out[0] == '-' &&
      std::none_of(out, out + n, [](char c) { return c >= '1' && c <= '9'; })) {
    std::copy(out + 1, out + n, out);  // -0.00 is 0.00
    --n;
  }
  return n;
}

// The length of value rounded to an integer and written with no decimals, sign included, as
// FormatNumber(value, 0) writes it (halves to even), for |value| < 10^15.
int RoundedLength(double value) {
  const double floor = std::floor(value);
  const double rest = value - floor;  // exact below 2^52
  double rounded = floor;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(rounded));
  return static_cast<int>(r.ptr - buf);
}

void KeepShortest(NumberShape& shape, const char* begin, const char* end) {
  const size_t n = static_cast<size_t>(end - begin);
  if (n > sizeof shape.shortest) return;  // longer than any number below 10^15 is written
  std::copy(begin, end, shape.shortest);
  shape.shortestLength = static_cast<uint8_t>(n);
}

// Most numbers a worksheet holds are short: integers below 10^15, or decimals whose shortest
// round-trip text has at most 15 significant digits. For those the text of 15 significant
// digits is that shortest text (the double lies within half an ulp of it, far less than half a
// unit of the 15th digit), and its digits give the decimals and the integer part. It is kept
// for FormatNumber. False for every other number, which then takes the general path.
bool ShapeShortNumber(double value, NumberShape& shape) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e15)) return false;
  char buf[64];
  // An integer below 10^15 is exact, and its shortest text in fixed notation is all its digits.
  if (magnitude == std::trunc(magnitude)) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
    shape.decimals = 0;
    shape.intLength = shape.roundedLength = static_cast<int>(r.ptr - buf);
    KeepShortest(shape, buf, r.ptr);
    return true;
  }
  if (magnitude < 1e-4) return false;  // written with an exponent: the general path
  // The shortest text with d decimals is m / 10^d for the fewest d at which m = |value| * 10^d
  // rounded divides back to |value| exactly (division and parsing both round to nearest). Below
  // 10^15 the product is within 0.3 of m, so rounding it finds m, and only one m can be near
  // enough; m then has at most 15 digits, the last of them not 0. None found: more than 15
  // significant digits, the general path.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  int decimals = 1;
  int64_t digits = 0;
  for (;; ++decimals) {
    if (decimals > 15) return false;
    const double scaled = magnitude * kPowers[decimals];
    if (!(scaled < 1e15)) return false;
    digits = static_cast<int64_t>(std::round(scaled));
    if (static_cast<double>(digits) / kPowers[decimals] == magnitude) break;
  }
  const auto unit = static_cast<int64_t>(kPowers[decimals]);
  char* end = buf;
  if (value < 0) *end++ = '-';
  end = std::to_chars(end, buf + sizeof buf, digits / unit).ptr;
  const char* point = end;
  *end++ = '.';
  char fraction[16];
  const auto f = std::to_chars(fraction, fraction + sizeof fraction, digits % unit);
  const auto fractionLength = static_cast<int>(f.ptr - fraction);
  end = std::fill_n(end, decimals - fractionLength, '0');
  end = std::copy(static_cast<const char*>(fraction), static_cast<const char*>(f.ptr), end);
  KeepShortest(shape, buf, end);
  shape.decimals = static_cast<int>(end - point - 1);
  shape.intLength = static_cast<int>(point - buf);
  shape.roundedLength = RoundedLength(value);
  // -0.3 is "0" with no decimals but "-0.3" with one: the sign still needs its place.
  if (value < 0 && value >= -0.5) shape.roundedLength += 1;
  shape.roundedLength = std::max(shape.roundedLength, shape.intLength);
  return true;
}

}  // namespace

bool ShapeNumber(double value, NumberShape& shape) {
  if (!std::isfinite(value)) return false;
  shape = NumberShape{};
  char buf[400];  // a double's integer part has at most 309 digits
  if (value == 0.0) {
    shape.intLength = shape.roundedLength = 1;
    return true;
  }
  if (ShapeShortNumber(value, shape)) return true;
  // 15 significant digits: "d.dddddddddddddde+XX".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const char* p = buf;
  if (*p == '-') ++p;
  const char* e = std::find(p, static_cast<const char*>(r.ptr), 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
  int significant = 0;
  for (const char* q = p; q < e; ++q) {
    if (*q >= '0' && *q <= '9') ++significant;
  }
  for (const char* q = e - 1; q >= p && (*q == '0' || *q == '.'); --q) {
    if (*q == '0') --significant;
  }
  shape.decimals = std::max(0, significant - 1 - exponent);
  // Integer digits as written: exact for integers, whatever their size.
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e20) {
    shape.intLength = (value < 0 ? 2 : 1) + static_cast<int>(std::floor(std::log10(magnitude)));
    shape.roundedLength = shape.intLength;
    return true;
  }
  const size_t withDecimals = FormatNumber(value, std::min(shape.decimals, 30), buf, sizeof buf);
  shape.intLength = static_cast<int>(std::find(buf, buf + withDecimals, '.') - buf);
  shape.roundedLength = static_cast<int>(FormatNumber(value, 0, buf, sizeof buf));
  // -0.3 is "0" with no decimals but "-0.3" with one: the sign still needs its place.
  if (value < 0 && buf[0] != '-') shape.roundedLength += 1;
  shape.roundedLength = std::max(shape.roundedLength, shape.intLength);
  return true;
}

size_t FormatNumber(double value, int decimals, char* out, size_t capacity) {
  return FormatNumber(value, std::string_view(), decimals, out, capacity);
}

size_t FormatNumber(double value, std::string_view shortest, int decimals, char* out,
                    size_t capacity) {
  size_t n = ShortFixedText(value, shortest, decimals, out, capacity);
  if (n == 0) {
    auto r = std::to_chars(out, out + capacity, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return 0;
    n = static_cast<size_t>(r.ptr - out);
  }
  return WithoutNegativeZero(out, n);
}

size_t FormatShortestText(std::string_view shortest, int decimals, char* out, size_t capacity) {
  // |value| < 10^integerDigits, so below 15 digits in all |value| * 10^decimals < 10^15 without
  // the value itself, and padding its shortest text is what FormatNumber does.
  const size_t point = std::min(shortest.find('.'), shortest.size());
  const size_t integerDigits = point - (!shortest.empty() && shortest[0] == '-' ? 1 : 0);
  if (decimals >= 0 && integerDigits + static_cast<size_t>(decimals) < 15) {
    if (size_t n = ShortFixedText(0.0, shortest, decimals, out, capacity); n != 0) {
      return WithoutNegativeZero(out, n);
    }
  }
  double value = 0.0;
  std::from_chars(shortest.data(), shortest.data() + shortest.size(), value);
  return FormatNumber(value, shortest, decimals, out, capacity);
}

}  // namespace tblw::dbase
