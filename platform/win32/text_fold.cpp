// Win32: the decomposition of NormalizeString (NormalizationKD), Windows' own Unicode tables.
#include "platform/text_fold.h"

#include <windows.h>

extern "C" {

GS_API size_t GS_WINAPI GsDecomposeCompat(uint32_t c, uint32_t* out, size_t capacity) {
  if (out == nullptr || capacity == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  WCHAR in[2];
  int inLength = 1;
  if (c >= 0x10000) {
    // UTF-16 needs a surrogate pair here: U+1F600 less 0x10000 is 0xF600, which gives 0xD83D and
    // 0xDE00.
    in[0] = static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
    in[1] = static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
    inLength = 2;
  } else {
    in[0] = static_cast<WCHAR>(c);
  }
  WCHAR buf[64];
  const int n = NormalizeString(NormalizationKD, in, inLength, buf, 64);
  if (n <= 0) return 0;
  size_t count = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t u = buf[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      // The inner ++i takes the low surrogate too, so a pair counts as one code point.
      u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(buf[++i]) - 0xDC00);
    }
    // Too little room gives 0, not a shortened count, though out has by then been filled to
    // capacity.
    if (count == capacity) return 0;
    out[count++] = u;
  }
  return count;
}

}  // extern "C"
