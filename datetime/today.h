// Internal: today's local date for the readers, with a seam that lets tests fix it.
#ifndef GRIDSEND_DATETIME_TODAY_H
#define GRIDSEND_DATETIME_TODAY_H

#include <cstdint>

namespace gs::datetime {

struct LocalDate {
  int32_t year;   // 2001 is 2001
  int32_t month;  // 1..12
  int32_t day;    // 1..31
};

// The local date of the current clock time; false when the clock or the local time cannot
// be read.
bool Today(LocalDate* date);

// Tests: every later Today gives this date (or fails, when available is false) until
// TodaySeamReset.
void TodaySeamSet(bool available, LocalDate date);
void TodaySeamReset();

}  // namespace gs::datetime

#endif
