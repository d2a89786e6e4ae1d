// The generated display of numbers, dates and times against the general forms it stands for:
// the shortest round-trip digits of std::to_chars (plain from 10^-5 to below 10^15, as a
// number written plainly in a CSV file shows, scientific beyond), and DayNumberToDate's and
// FractionToTime's
// fields. Sweeps, since the fast ways of making them are arithmetic with ranges of their own.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "datetime/calendar.h"
#include "wkgrid/display_text.h"

namespace {

std::string ToChars(double v) {
  char text[64];
  const double a = std::fabs(v);
  const auto form = v == 0 || !std::isfinite(v)  ? std::chars_format::general
                    : a >= 1e-5 && a < 1e15      ? std::chars_format::fixed
                                                 : std::chars_format::scientific;
  const auto r = std::to_chars(text, text + sizeof text, v, form);
  return std::string(text, r.ptr);
}

std::string DateFields(double dayNumber) {
  int32_t month = 0, day = 0, year = 0;
  DayNumberToDate(&dayNumber, &month, &day, &year);
  char text[64];
  std::snprintf(text, sizeof text, year < 0 ? "-%04d-%02d-%02d" : "%04d-%02d-%02d",
                year < 0 ? -year : year, month, day);
  return text;
}

std::string ClockFields(double dayNumber) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  FractionToTime(&dayNumber, &h, &m, &s, &ms);
  char text[32];
  if (ms != 0) std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", h, m, s, ms);
  else std::snprintf(text, sizeof text, "%02u:%02u:%02u", h, m, s);
  return text;
}

TEST(DisplayText, DecimalsShowAsTheShortestFormOfTheirDouble) {
  std::vector<double> values = {
      0.1, 0.2, 0.1 + 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.5, -0.5, 1e-3, 1.5e-3, 1e-4, 1.2e-4,
      1.23e-4, 1e-5, 1.2e-5, 9.99e-4, 0.000999, 0.00012, 999999999.5, 999999999.999999,
      1e9 + 0.5, 123456789.123456, 123456789.1234567, 0.1234567, 4503599627370495.5,
      -0.0, 0.0, 1e-300, -1e-300, 5e-324, 1.7976931348623157e308, std::nan(""),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      0.30000000000000004, 9007199254740993.0, 12345.678901234567, 0.99999999999999989};
  // The written forms of the benchmark worksheet: money in cents, fractions in millionths.
  for (int64_t c = -500000; c <= 5000000; c += 7) values.push_back(static_cast<double>(c) / 100);
  for (int64_t u = 0; u <= 1000000; ++u) values.push_back(static_cast<double>(u) / 1e6);
  std::mt19937_64 random(11);
  for (int i = 0; i < 300000; ++i) {
    // d decimals on a whole part of up to w digits, and plain random doubles of each scale.
    const int d = static_cast<int>(random() % 9), w = static_cast<int>(random() % 12);
    const double whole = static_cast<double>(random() % static_cast<uint64_t>(std::pow(10, w)));
    const double part = static_cast<double>(random() % static_cast<uint64_t>(std::pow(10, d)));
    const double sign = random() % 2 ? -1.0 : 1.0;
    values.push_back(sign * (whole + part / std::pow(10, d)));
    values.push_back(sign * std::ldexp(static_cast<double>(random() >> 11),
                                       static_cast<int>(random() % 120) - 100));
  }
  for (double v : values) ASSERT_EQ(wk::GeneratedDisplay(v, 0, 0), ToChars(v)) << v;
}

TEST(DisplayText, DatesShowTheirCalendarFields) {
  // Every day from before the Gregorian switch to past the last four-digit year, then a stride
  // over the rest of the range, with the edges of the DayNumber's range.
  std::vector<double> days = {-1, -0.5, 0, 0.25, 1, 538592031, 538592032, 1e12, -1e12};
  for (int32_t j = 2361222 - 800; j <= 5373485 + 800; ++j) days.push_back(j);
  for (int32_t j = 0; j < 538592031 - 9973; j += 9973) days.push_back(j);
  for (double j : days) {
    ASSERT_EQ(wk::GeneratedDisplay(j, 2, 1), DateFields(j)) << j;
    ASSERT_EQ(wk::GeneratedDisplay(j + 0.6, 2, 1), DateFields(j + 0.6)) << j;  // truncated
  }
  EXPECT_EQ(wk::GeneratedDisplay(2361221, 2, 1), "1752-09-02");
  EXPECT_EQ(wk::GeneratedDisplay(2361222, 2, 1), "1752-09-14");
  EXPECT_EQ(wk::GeneratedDisplay(5373484, 2, 1), "9999-12-31");
  EXPECT_EQ(wk::GeneratedDisplay(5373485, 2, 1), "10000-01-01");
}

TEST(DisplayText, TimesRoundToTheMillisecond) {
  std::vector<double> times = {0.0, -0.0, 0.5, -0.5, 1.0, 1 - 0.4 / 86400000, 1 - 0.5 / 86400000,
                               1 - 0.6 / 86400000, 2451545.999999999, 1e15 + 0.5, -2451545.25};
  for (int s = 0; s < 86400; s += 7) {
    for (double ms : {0.0, 0.4999, 0.5, 0.5001, 1.0, 499.5, 999.4, 999.5, 999.6}) {
      times.push_back((s * 1000.0 + ms) / 86400000);
      times.push_back(2451545 + (s * 1000.0 + ms) / 86400000);
    }
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i)
    times.push_back(2361222 + static_cast<double>(random() % 3012263000000) / 1e6);
  for (double t : times) {
    ASSERT_EQ(wk::GeneratedDisplay(t, 2, 2), ClockFields(t)) << t;
    ASSERT_EQ(wk::GeneratedDisplay(t, 2, 3), DateFields(t) + " " + ClockFields(t)) << t;
  }
}

TEST(DisplayText, KeptTextsAreThoseThatShowOtherwise) {
  struct Case {
    const char* text;
    double number;
    uint8_t category, dateKind;
    bool generated;
  } cases[] = {
      {"1234.5", 1234.5, 0, 0, true},       {"1234.50", 1234.5, 0, 0, false},
      {"0.000012", 1.2e-5, 0, 0, true},     {"1.2e-05", 1.2e-5, 0, 0, false},
      {"0.00001", 1e-5, 0, 0, true},        {"1e-06", 1e-6, 0, 0, true},
      {"0.000001", 1e-6, 0, 0, false},      {"1000000", 1e6, 0, 0, true},
      {"1e+06", 1e6, 0, 0, false},          {"123456789012345", 123456789012345, 0, 0, true},
      {"1e+15", 1e15, 0, 0, true},          {"1000000000000000", 1e15, 0, 0, false},
      {"-0", -0.0, 0, 0, true},             {"0", -0.0, 0, 0, false},
      {"2000-01-01", 2451545, 2, 1, true},  {"2000-1-1", 2451545, 2, 1, false},
      {"12:00:00", 0.5, 2, 2, true},        {"12:00", 0.5, 2, 2, false},
      {"", 0.0, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wk::ShowsAsGenerated(c.text, c.number, c.category, c.dateKind), c.generated)
        << c.text;
}

// Plain decimal fields are told to show as generated from their digits, without making the
// text: a sweep of fields near that form (signs, leading and trailing zeros, zeros after the
// point, up to eight decimals and sixteen digits, four trailing zeros), each with its own
// number, the next double and the negated one, against making the text and comparing.
TEST(DisplayText, PlainDecimalFieldsAreToldApartAsTheGeneratedTextWould) {
  std::mt19937_64 rng(20261224);
  auto digits = [&](int n, bool nonZeroFirst) {
    std::string d;
    for (int i = 0; i < n; ++i)
      d += static_cast<char>('0' + (i == 0 && nonZeroFirst ? 1 + rng() % 9 : rng() % 10));
    return d;
  };
  int shown = 0;
  for (int i = 0; i < 400000; ++i) {
    std::string text = rng() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(rng() % 17);
    text += whole == 0 ? (rng() % 2 ? "0" : "") : digits(whole, rng() % 8 != 0);
    if (rng() % 8 == 0) text += "0000";
    if (rng() % 3 != 0) {
      text += '.';
      if (rng() % 3 == 0) text += std::string(rng() % 4, '0');
      text += digits(static_cast<int>(rng() % 9), false);
    }
    const double number = std::strtod(text.c_str(), nullptr);
    for (double n : {number, std::nextafter(number, INFINITY), -number}) {
      const bool expected = wk::GeneratedDisplay(n, 0, 0) == text;
      ASSERT_EQ(wk::ShowsAsGenerated(text, n, 0, 0), expected) << text << " for " << ToChars(n);
      shown += expected ? 1 : 0;
    }
  }
  EXPECT_GT(shown, 100000) << "the sweep reaches the plain form often";
}

}  // namespace
