// FormatDatePart, FormatTimePart and FormatDateTime on any patterns, values and out lengths.
// Input: 8 bytes of the double, 2 bytes of the out length, one byte of flags (the locale,
// null patterns), then the date pattern, a NUL, the time pattern.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "datetime/format.h"
#include "fuzz_locale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 11) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const uint16_t outLength = static_cast<uint16_t>(data[8] | (data[9] << 8));
  const uint8_t flags = data[10];
  gs_fuzz::InstallFuzzLocale(flags >> 2);
  const std::string rest(reinterpret_cast<const char*>(data + 11), size - 11);
  const std::string datePattern = rest.substr(0, rest.find('\0'));
  const size_t split = rest.find('\0');
  const std::string timePattern = split == std::string::npos ? "" : rest.substr(split + 1);
  const char* dp = (flags & 1) ? nullptr : datePattern.c_str();
  const char* tp = (flags & 2) ? nullptr : timePattern.c_str();

  const char* date = FormatDatePart(&value, datePattern.c_str());
  if (date == nullptr || std::strlen(date) > 79) std::abort();
  const std::string dateCopy = date;
  const char* time = FormatTimePart(&value, timePattern.c_str());
  if (time == nullptr || std::strlen(time) > 79) std::abort();
  const std::string timeCopy = time;

  // Exactly outLength bytes, so a write past them is an overflow that ASan reports.
  std::unique_ptr<char[]> out(new char[outLength == 0 ? 1 : outLength]);
  std::memset(out.get(), 'Z', outLength == 0 ? 1 : outLength);
  const uint16_t total = FormatDateTime(&value, dp, tp, outLength == 0 ? out.get() : out.get(),
                                        outLength);
  const size_t expectedTotal = (dp ? dateCopy.size() : 0) + (tp ? timeCopy.size() : 0);
  if (total != expectedTotal) std::abort();
  if (outLength == 0) {
    if (out[0] != 'Z') std::abort();  // nothing written
    return 0;
  }
  const size_t len = strnlen(out.get(), outLength);
  if (len >= outLength) std::abort();  // always terminated inside the buffer
  const std::string written(out.get(), len);
  if (static_cast<size_t>(total) + 2 < outLength) {
    std::string joined = dp ? dateCopy : "";
    if (dp && tp && !dateCopy.empty() && !timeCopy.empty()) joined += ' ';
    if (tp) joined += timeCopy;
    if (written != joined) std::abort();
  } else if (written != std::string(outLength - 1u, '#')) {
    std::abort();
  }
  return 0;
}
