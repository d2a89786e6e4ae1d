// A number cell's width is the length of its shortest text, std::to_chars(v): the fixed form,
// or the scientific one where that is shorter. Integers and numbers with a short fraction take
// paths that count digits; they must agree with the conversion wherever the two forms trade
// places, and wherever the fraction is too long for them.
#include "engine/lotus/cells.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>
#include <cmath>

namespace tblw::lotus {
namespace {

size_t ShortestLength(double v) {
  char buf[64];
  return static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

TEST(LotusCells, NumberWidthIsTheShortestTextsLength) {
  const double cases[] = {
      0.0, -0.0, 1.0, -1.0, 7.0, 10.0, -10.0, 100.0, 1000.0, 10000.0, 100000.0, -100000.0,
      120000.0, 1200000.0, 12000000.0, 123000000.0, 32767.0, 32768.0, -32768.0, -32769.0,
      861425548.0, 1e14, -1e14, 99999999999999.0, 999999999999999.0, -999999999999999.0,
      100000000000000.0, 101000000000000.0, 1e15, 1e16, -1e15, 123456789012345.0,
      0.5, -2865.45, 6271.28, 1e-5, 1.5e300,
  };
  std::vector<double> values(std::begin(cases), std::end(cases));
  // Fractions: where fixed and scientific trade places (0.0001 / 1e-05), long and repeating
  // ones (0.1 + 0.2, 1/3), the 15- and 17-digit edges, tiny and large magnitudes.
  for (double v : {0.001, 0.0001, 0.00012, 1.2e-5, 1.25e-6, 1.5e-7, 2.5e-10, 1e-20, 3e-22,
                   0.1 + 0.2, 1.0 / 3, 2.0 / 3, 0.569204, 9.995, 0.30000000000000004,
                   123456789.123456, 12345678901234.5, 99999999999999.9, 999999999999999.9,
                   0.123456789012345, 0.1234567890123456, 4503599627370495.5, 1e15 + 0.5,
                   std::nextafter(1.0, 2.0), std::nextafter(0.1, 1.0)}) {
    values.push_back(v);
    values.push_back(-v);
  }
  // Sweeps of amounts with two to four decimals and of fractions of powers of two.
  for (int i = 1; i < 20000; i += 7) {
    values.push_back(i / 100.0);
    values.push_back(-i / 1000.0);
    values.push_back(i * 31.0 / 10000.0);
    values.push_back(std::ldexp(i, -(i % 60)));
  }
  std::u32string scratch;
  for (double v : values) {
    for (const LotusFormat* format : {&kLotus123Format, &kQuattroProFormat}) {
      LotusCell cell;
      ASSERT_TRUE(PlanCell(*format, VarType::Numeric, Value{ValueKind::Number, v, {}}, cell,
                           scratch)
                      .ok())
          << v;
      EXPECT_EQ(cell.width, ShortestLength(v)) << v;
    }
  }
}

}  // namespace
}  // namespace tblw::lotus
