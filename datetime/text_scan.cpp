/*
 * Reads a signed decimal number from the start of a text in one left-to-right pass, clamping what
 * 32 bits cannot hold; a null text reads as 0.
 */
#include "datetime/text_scan.h"

#include <limits>

namespace gs::datetime {

int32_t ReadDecimal(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Digits stop counting once the magnitude passes 2^31, so 64 bits never overflow.
  constexpr int64_t kLimit = -static_cast<int64_t>(std::numeric_limits<int32_t>::min());
  int64_t magnitude = 0;
  for (; IsDigit(*p); ++p) {
    // A magnitude of exactly 2147483648 still takes one more digit, giving at most 21474836489;
    // digits after that are passed over without being added.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (*p - '0');
  }
  if (negative) {
    return magnitude >= kLimit ? std::numeric_limits<int32_t>::min()
                               : static_cast<int32_t>(-magnitude);
  }
  return magnitude > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(magnitude);
}

}  // namespace gs::datetime
