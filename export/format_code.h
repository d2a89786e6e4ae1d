// The engine's output-format numbers and the few facts the export run needs about them.
#pragma once

#include <cstdint>

inline constexpr int32_t kFormatWks = 0;
inline constexpr int32_t kFormatDbase2 = 5;
inline constexpr int32_t kFormatDbase3 = 6;
inline constexpr int32_t kFormatXls = 7;
inline constexpr int32_t kFormatParadox = 10;
inline constexpr int32_t kFormatWq1 = 11;
inline constexpr int32_t kFormatWrk = 15;
inline constexpr int32_t kFormatDelimited = 18;  // puts the run in all-strings mode

inline constexpr bool IsDbase(int32_t format) {
  return format == kFormatDbase2 || format == kFormatDbase3;
}
inline constexpr bool IsParadoxOrDbase(int32_t format) {
  return format == kFormatParadox || IsDbase(format);
}
