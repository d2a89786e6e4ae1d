// POSIX hosts hand over UTF-8, which the engine decodes itself.
#include "platform/host_text.h"

#include <cstddef>
#include <cstring>

extern "C" {

GS_API int GS_WINAPI GsHostTextIsUtf8(void) { return 1; }

GS_API int GS_WINAPI GsHostTextToUtf16(const char*, int, uint16_t*, int) { return 0; }

GS_API int GS_WINAPI GsHostTextFromUtf8(const char* utf8, int length, char* out,
                                        int capacity) {
  if (utf8 == nullptr || length <= 0) return 0;
  if (out == nullptr) return length;
  // Refused whole rather than cut, so no multi-byte character is split: 5 bytes for a capacity of
  // 4 give 0 and leave out untouched.
  if (length > capacity) return 0;
  // No terminator is added; out receives exactly length bytes.
  std::memcpy(out, utf8, static_cast<std::size_t>(length));
  return length;
}

GS_API int GS_WINAPI GsHostTextIsLeadByte(unsigned char) { return 0; }

}
