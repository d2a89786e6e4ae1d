// Internal: how a DayNumber of any value becomes a day count that the calendar reckons exactly.
#ifndef GRIDSEND_DATETIME_DAY_CLAMP_H
#define GRIDSEND_DATETIME_DAY_CLAMP_H

#include <cstdint>

namespace gs::datetime {

// The last day for which the 32-bit form of the Gregorian inverse is exact
// (4 * (j - 1721119) - 1 still fits an int32): a date in the year 1,469,872.
inline constexpr int32_t MaxExactDay = 538592031;

// trunc(value) held to 0 .. MaxExactDay: negative values and NaN give 0, larger values and
// +infinity give MaxExactDay. Never truncates a double that does not fit an int32.
int32_t ClampDayNumber(double value);

}  // namespace gs::datetime

#endif
