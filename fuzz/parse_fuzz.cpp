// ParseTime and ParseDateTime on any text under any of the fuzz locales.
// Input: one byte choosing the locale, then the text (cut at its first NUL).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datetime/parse.h"
#include "fuzz_locale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  gs_fuzz::InstallFuzzLocale(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* c = text.c_str();  // the text up to its first NUL

  constexpr double kUntouched = -12345.5;
  double out = kUntouched;
  const int timeResult = ParseTime(c, &out);
  if (timeResult != 0 && timeResult != 1) std::abort();
  if (timeResult == 1 && !std::isfinite(out)) std::abort();
  if (timeResult == 0 && out != kUntouched && out != 0.0) std::abort();

  out = kUntouched;
  const int dateResult = ParseDateTime(c, &out);
  if (dateResult != 0 && dateResult != 1) std::abort();
  if (dateResult == 1 && !std::isfinite(out)) std::abort();

  const int zeros = HasDoubleZero(c);
  if (zeros != 0 && zeros != 1) std::abort();
  return 0;
}
