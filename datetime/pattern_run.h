// Internal: the runs of one letter that the date and time patterns are made of.
#ifndef GRIDSEND_DATETIME_PATTERN_RUN_H
#define GRIDSEND_DATETIME_PATTERN_RUN_H

#include <cstddef>

namespace gs::datetime {

// The length of the run of the letter at pattern[0] (at least 1).
inline size_t RunLength(const char* pattern) {
  size_t n = 1;
  while (pattern[n] == pattern[0]) ++n;
  return n;
}

// Date and time texts, and the copies FormatDateTime joins, hold at most 79 characters; what
// a pattern would write past that is cut.
inline constexpr size_t PartStorageSize = 80;

}  // namespace gs::datetime

#endif
