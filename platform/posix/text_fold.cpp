// POSIX: the decomposition from utf8proc's tables, which follow one Unicode version whatever
// the locale is.
#include "platform/text_fold.h"

#include <utf8proc.h>

extern "C" {

GS_API size_t GS_WINAPI GsDecomposeCompat(uint32_t c, uint32_t* out, size_t capacity) {
  const auto code = static_cast<utf8proc_int32_t>(c);
  if (out == nullptr || capacity == 0 || !utf8proc_codepoint_valid(code)) return 0;
  utf8proc_int32_t buf[32];
  int boundclass = UTF8PROC_BOUNDCLASS_START;
  const utf8proc_ssize_t n = utf8proc_decompose_char(
      code, buf, sizeof buf / sizeof buf[0],
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), &boundclass);
  if (n <= 0 || static_cast<size_t>(n) > capacity ||
      static_cast<size_t>(n) > sizeof buf / sizeof buf[0])
    return 0;
  for (utf8proc_ssize_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(buf[i]);
  return static_cast<size_t>(n);
}

}  // extern "C"
