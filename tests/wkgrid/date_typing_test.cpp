// The loader's short paths against the definitions they shortcut. A date field's DayNumber
// and whether the date exists, for every day of the years typed the Gregorian way (1753 on)
// and across the calendar switch of 1752: the toolkit's DayNumber, when it comes back
// unchanged. A number field: whether it gives its digits back, and its value, what
// std::from_chars reads from the whole field.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "datetime/calendar.h"
#include "outside/cell_record.h"
#include "wkgrid/cell_typing.h"

namespace {

TEST(DateTyping, EveryDayAgreesWithTheToolkitsCalendar) {
  for (int32_t y = 1740; y <= 9999; ++y) {
    for (int32_t m = 1; m <= 12; ++m) {
      for (int32_t d = 1; d <= 31; ++d) {
        char field[16];
        std::snprintf(field, sizeof field, "%04d-%02d-%02d", y, m, d);
        double want = 0.0;
        DateToDayNumber(m, d, y, &want);
        int32_t bm = 0, bd = 0, by = 0;
        DayNumberToDate(&want, &bm, &bd, &by);
        const bool exists = bm == m && bd == d && by == y;
        const wk::TypedField t = wk::TypeField(field);
        if (exists) {
          ASSERT_EQ(t.kind, CELL_KIND_NUMBER) << field;
          ASSERT_EQ(t.dateKind, DATE_KIND_DATE) << field;
          ASSERT_EQ(t.number, want) << field;
        } else {
          ASSERT_EQ(t.kind, CELL_KIND_TEXT) << field;
        }
      }
    }
  }
}

// The definition of a number field: -?(0|[1-9][0-9]*)?(\.[0-9]*)?([eE][+-]?[0-9]+)? with a
// digit before the exponent and at most 15 significant digits there; its value is what
// std::from_chars reads from the whole field, when finite.
std::optional<double> NumberByDefinition(const std::string& f) {
  // The grammar, piece by piece: a whole part, a point and its fraction, an exponent.
  std::size_t i = 0;
  const auto skipDigits = [&] {
    const std::size_t from = i;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i;
    return i - from;
  };
  if (i < f.size() && f[i] == '-') ++i;
  const std::size_t wholeAt = i;
  if (skipDigits() > 1 && f[wholeAt] == '0') return std::nullopt;
  if (i < f.size() && f[i] == '.') ++i, skipDigits();
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    if (skipDigits() == 0) return std::nullopt;
  }
  if (i != f.size()) return std::nullopt;
  const std::string mantissa = f.substr(0, f.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  if (digits.empty()) return std::nullopt;
  const std::size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos && digits.size() - first > 15) return std::nullopt;
  double v = 0.0;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  if (r.ec != std::errc{} || r.ptr != f.data() + f.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// The same number written with a decimal comma, its whole part grouped in threes by points
// when `group`.
std::string WithDecimalComma(const std::string& f, bool group) {
  const std::size_t end = f.find_first_of(".eE");
  const std::size_t start = !f.empty() && f[0] == '-' ? 1 : 0;
  std::string whole = f.substr(start, (end == std::string::npos ? f.size() : end) - start);
  if (group) {
    for (std::size_t at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, ".");
  }
  std::string rest = end == std::string::npos ? "" : f.substr(end);
  if (!rest.empty() && rest[0] == '.') rest[0] = ',';
  return f.substr(0, start) + whole + rest;
}

// Fields shaped like numbers and just past them: signs, leading zeros, 15 and 16 significant
// digits, points at either end, exponents; each typed as the definition says, and the same
// with a decimal comma, grouped or not.
TEST(NumberTyping, NumbersAreTheFieldsThatGiveTheirDigitsBack) {
  std::mt19937_64 rng(11);
  const char* fixed[] = {"0", "-0", "+0", "-0.0", "5", "+5", "-5", "007", "-012", "00", "0e5",
                         "00e5", "1.", ".5", "-.5", ".", "-", "+-1", "-+1", "1.2.3",
                         "999999999999999", "9999999999999999", "9007199254740993",
                         "1000000000000000", "100000000000000", "0.000000000000001",
                         "0.000123456789012345", "0.0001234567890123456", "1.50000000000000000",
                         "123456789012345.6", "123456789012345e3", "1e5", "1.5e-3", "1e-400",
                         "1e400", "1e", "e5", "12a", "1,5", " 1", "1 ", "6271.28", "-2865.45",
                         "0.569204", "2444444444444444444444444444444444444444",
                         "-12345678901234567890.5", "1.7976931348623157e308", "4.9e-324"};
  std::vector<std::string> fields(std::begin(fixed), std::end(fixed));
  for (int i = 0; i < 300000; ++i) {
    std::string f;
    switch (rng() % 3) {
      case 0: f += '-'; break;
      case 1: if (rng() % 8 == 0) f += '+'; break;
      default: break;
    }
    const int whole = static_cast<int>(rng() % 17);
    for (int d = 0; d < whole; ++d) f += static_cast<char>('0' + rng() % 10);
    if (rng() % 2) {
      f += '.';
      const int frac = static_cast<int>(rng() % 17);
      for (int d = 0; d < frac; ++d) f += static_cast<char>('0' + rng() % 10);
    }
    if (rng() % 6 == 0) {
      f += rng() % 2 ? 'e' : 'E';
      if (rng() % 2) f += rng() % 2 ? '-' : '+';
      const int exp = static_cast<int>(rng() % 4);
      for (int d = 0; d < exp; ++d) f += static_cast<char>('0' + rng() % 10);
    }
    fields.push_back(f);
  }
  wk::TypingRules comma;
  comma.decimalComma = true;
  for (const std::string& f : fields) {
    const std::optional<double> want = NumberByDefinition(f);
    const wk::TypedField t = wk::TypeField(f);
    if (!want) {
      ASSERT_NE(t.kind, CELL_KIND_NUMBER) << f;
      continue;
    }
    ASSERT_EQ(t.kind, CELL_KIND_NUMBER) << f;
    ASSERT_EQ(t.formatCategory, 0) << f;
    ASSERT_EQ(std::signbit(t.number), std::signbit(*want)) << f;
    ASSERT_EQ(t.number, *want) << f;
    for (const bool group : {false, true}) {
      const std::string c = WithDecimalComma(f, group);
      const wk::TypedField tc = wk::TypeField(c, comma);
      ASSERT_EQ(tc.kind, CELL_KIND_NUMBER) << c;
      ASSERT_EQ(std::signbit(tc.number), std::signbit(*want)) << c;
      ASSERT_EQ(tc.number, *want) << c;
    }
  }
}

}  // namespace
