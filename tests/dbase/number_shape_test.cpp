// The shape of an N field's number, and its text with a field's decimals, come from a short
// path for the common numbers (integers, decimals of at most 15 significant digits) and a
// general one for the rest. Both must agree with the definitions: the text of 15 significant
// digits decides the decimals, the fixed texts with those decimals and with none give the
// integer parts, and a field's text is the correctly rounded fixed text (no "-0"), also when
// made from the shortest text the shape kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "engine/dbase/dbase.h"

namespace {

using tblw::dbase::FormatNumber;
using tblw::dbase::FormatShortestText;
using tblw::dbase::NumberShape;
using tblw::dbase::ShapeNumber;

// The definition, spelled out with no shortcut.
NumberShape Defined(double v) {
  NumberShape s;
  char buf[400];
  if (v == 0.0) {
    s.intLength = s.roundedLength = 1;
    return s;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string sci(buf, r.ptr);
  const size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  const int exponent = std::stoi(sci.substr(e + 1));
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  const int significant = static_cast<int>(
      std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c >= '0' && c <= '9'; }));
  s.decimals = std::max(0, significant - 1 - exponent);
  if (std::fabs(v) >= 1e20) {
    s.intLength = (v < 0 ? 2 : 1) + static_cast<int>(std::floor(std::log10(std::fabs(v))));
    s.roundedLength = s.intLength;
    return s;
  }
  const size_t n = FormatNumber(v, std::min(s.decimals, 30), buf, sizeof buf);
  s.intLength = static_cast<int>(std::find(buf, buf + n, '.') - buf);
  s.roundedLength = static_cast<int>(FormatNumber(v, 0, buf, sizeof buf));
  if (v < 0 && buf[0] != '-') s.roundedLength += 1;
  s.roundedLength = std::max(s.roundedLength, s.intLength);
  return s;
}

void ExpectDefined(double v) {
  NumberShape got;
  ASSERT_TRUE(ShapeNumber(v, got)) << v;
  const NumberShape want = Defined(v);
  EXPECT_EQ(got.decimals, want.decimals) << v;
  EXPECT_EQ(got.intLength, want.intLength) << v;
  EXPECT_EQ(got.roundedLength, want.roundedLength) << v;
}

std::string DefinedText(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string text(buf, r.ptr);
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

// Also from the shortest text the shape kept, which must be the shortest round-trip text, with
// the value and without it.
void ExpectDefinedText(double v) {
  NumberShape shape;
  ASSERT_TRUE(ShapeNumber(v, shape)) << v;
  const std::string_view kept(shape.shortest, shape.shortestLength);
  if (!kept.empty()) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    ASSERT_EQ(kept, std::string_view(buf, static_cast<size_t>(r.ptr - buf))) << v;
  }
  for (int decimals = 0; decimals <= 15; ++decimals) {
    char buf[400];
    const size_t n = FormatNumber(v, decimals, buf, sizeof buf);
    ASSERT_EQ(std::string(buf, n), DefinedText(v, decimals)) << v << " with " << decimals;
    const size_t m = FormatNumber(v, kept, decimals, buf, sizeof buf);
    ASSERT_EQ(std::string(buf, m), DefinedText(v, decimals)) << v << " with " << decimals;
    // The spool keeps the shortest text alone, and the close writes the number from it.
    if (!kept.empty()) {
      const size_t k = FormatShortestText(kept, decimals, buf, sizeof buf);
      ASSERT_EQ(std::string(buf, k), DefinedText(v, decimals)) << kept << " with " << decimals;
    }
  }
}

TEST(NumberShape, EdgesOfTheShortPath) {
  const double cases[] = {
      1.0, -1.0, 12345.0, -999999999999999.0, 999999999999999.0, 1e15, -1e15, 1e15 + 2,
      9007199254740993.0, 0.5, -0.5, -0.3, 0.3, 0.1 + 0.2, 99.995, -99.995, 6271.28, -2865.45,
      0.569204, 1e-4, 1.5e-4, 9.99e-5, -1e-4, 123456789012345.6, 12345678901234.56,
      1234567890.123456, 0.123456789012345, 0.1234567890123456, 2.5, 3.5, -2.5, 1e20, -1e22,
      1.7976931348623157e308, 4.9e-324, 0.049999999999999996, 1e14 + 0.5,
      // the most decimals and digits a short text may have, and one past each
      99999999999999.9, 0.000123456789012345, 0.00012345678901234, 1.000000000000001,
      1.0000000000000002, 0.1, 0.7, 1e-4 + 1e-17, 9.999999999999999e-5, 4503599627370495.5,
  };
  for (double v : cases) {
    ExpectDefined(v);
    ExpectDefinedText(v);
  }
  for (double v : {-0.0, -0.5, 0.5, 1.5, 2.5, -1.5, -2.5, 0.25, 0.125, -0.125, 1e-16}) {
    ExpectDefined(v);
    ExpectDefinedText(v);
  }
}

TEST(NumberShape, RandomNumbersOfEveryLength) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    double v = 0.0;
    switch (i % 4) {
      case 0:  // decimals as a worksheet writes them: up to 17 digits, a point anywhere
      {
        const int digits = 1 + static_cast<int>(rng() % 17);
        const int64_t mantissa = static_cast<int64_t>(rng() % 100000000000000000ULL) %
                                 static_cast<int64_t>(std::pow(10.0, digits));
        v = static_cast<double>(mantissa) / std::pow(10.0, static_cast<double>(rng() % 18));
        break;
      }
      case 1: v = static_cast<double>(static_cast<int64_t>(rng()) >> (rng() % 63)); break;
      case 2: v = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 80)); break;
      default: {
        uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) v = 1.0;
      }
    }
    if (rng() % 2) v = -v;
    ExpectDefined(v);
    if (i % 8 == 0 && std::fabs(v) < 1e30) ExpectDefinedText(v);
    if (HasFailure()) break;
  }
}

}  // namespace
