// Time of day as the fraction of a DayNumber, to whole milliseconds.
#include <cmath>
#include <cstdint>

#include "datetime/calendar.h"

namespace {
constexpr double MillisecondsPerDay = 86400000.0;
}

extern "C" {

int FractionToTime(const double* value, uint16_t* hours, uint16_t* minutes, uint16_t* seconds,
                   uint16_t* milliseconds) {
  // A negative day number takes its time from its absolute value. NaN and the infinities
  // have no time of day: they give midnight.
  double a = value != nullptr ? std::fabs(*value) : 0.0;
  int32_t total = 0;
  if (std::isfinite(a)) {
    // a - trunc(a) is fmod(a, 1.0): the fraction of a non-negative double is exact either way.
    double f = (a - std::trunc(a)) * MillisecondsPerDay;  // 0 .. 86,400,000
    // Nearest millisecond, halves away from zero; a fraction that rounds up to a whole day
    // gives 86,400,000 and so midnight, on the same (earlier) date.
    total = f > 0.0 ? static_cast<int32_t>(f + 0.5) : static_cast<int32_t>(f - 0.5);
  }
  if (milliseconds != nullptr) *milliseconds = static_cast<uint16_t>(total % 1000);
  if (seconds != nullptr) *seconds = static_cast<uint16_t>((total / 1000) % 60);
  if (minutes != nullptr) *minutes = static_cast<uint16_t>((total / 60000) % 60);
  if (hours != nullptr) *hours = static_cast<uint16_t>((total / 3600000) % 24);
  return 1;
}

int TimeToFraction(uint16_t hours, uint16_t minutes, uint16_t seconds, uint16_t milliseconds,
                   double* out) {
  // No range check: 24:00 gives 1.0 and more hours give more. The sum is a whole number that
  // 65535 hours would overflow in 32 bits, so it is added in 64.
  int64_t sum = static_cast<int64_t>(seconds) * 1000 + milliseconds +
                static_cast<int64_t>(minutes) * 60000 + static_cast<int64_t>(hours) * 3600000;
  if (out != nullptr) *out = static_cast<double>(sum) / MillisecondsPerDay;
  return 1;
}

}  // extern "C"
