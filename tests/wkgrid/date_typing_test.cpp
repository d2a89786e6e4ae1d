// The loader's short paths against the definitions they shortcut. A date field's DayNumber
// and whether the date exists, for every day of the years typed the Gregorian way (1753 on)
// and across the calendar switch of 1752: the toolkit's DayNumber, when it comes back
// unchanged. A number field's value: what std::from_chars reads from the whole field.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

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

// Fields shaped like the short decimals and just past them: signs, leading zeros, 15 and 16
// digits, points at either end, exponents; each typed as the definition says.
TEST(NumberTyping, ShortDecimalsReadAsFromCharsReadsThem) {
  std::mt19937_64 rng(11);
  const char* fixed[] = {"0", "-0", "+0", "-0.0", "5", "+5", "-5", "007", "1.", ".5", "-.5",
                         "+-1", "-+1", "1.2.3", "999999999999999", "9999999999999999",
                         "0.000000000000001", "123456789012345.6", "1e5", "1.5e-3", "12a",
                         "1,5", " 1", "1 ", "6271.28", "-2865.45", "0.569204",
                         // far more digits than 64 bits hold (once an overflow in the reader)
                         "2444444444444444444444444444444444444444", "-12345678901234567890.5"};
  std::vector<std::string> fields(std::begin(fixed), std::end(fixed));
  for (int i = 0; i < 300000; ++i) {
    std::string f;
    switch (rng() % 3) {
      case 0: f += '-'; break;
      case 1: if (rng() % 4 == 0) f += '+'; break;
      default: break;
    }
    const int whole = static_cast<int>(rng() % 17);
    for (int d = 0; d < whole; ++d) f += static_cast<char>('0' + rng() % 10);
    if (rng() % 2) {
      f += '.';
      const int frac = static_cast<int>(rng() % 17);
      for (int d = 0; d < frac; ++d) f += static_cast<char>('0' + rng() % 10);
    }
    fields.push_back(f);
  }
  for (const std::string& f : fields) {
    const wk::TypedField t = wk::TypeField(f);
    // The definition: an optional '+' dropped, then from_chars over the whole rest, finite,
    // starting with a digit or a point (after an optional '-').
    std::string_view rest = f;
    if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
    const size_t lead = !rest.empty() && rest[0] == '-' && f[0] != '+' ? 1 : 0;
    bool number = lead < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[lead])) ||
                                         rest[lead] == '.');
    double want = 0.0;
    if (number) {
      const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), want);
      number = r.ec == std::errc{} && r.ptr == rest.data() + rest.size() && std::isfinite(want);
    }
    if (!number) {
      ASSERT_NE(t.kind, CELL_KIND_NUMBER) << f;
      continue;
    }
    ASSERT_EQ(t.kind, CELL_KIND_NUMBER) << f;
    ASSERT_EQ(t.formatCategory, 0) << f;
    ASSERT_EQ(std::signbit(t.number), std::signbit(want)) << f;
    ASSERT_EQ(t.number, want) << f;
  }
}

}  // namespace
