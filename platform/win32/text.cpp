// lstrcpyA, lstrcpynA, lstrlenA, _stricmp and wvsprintfA, with the bounds the callers need.
#include <string.h>
#include <windows.h>

#include <cstring>

#include "platform/text.h"

namespace {
// wvsprintfA never writes more than this many bytes, its NUL included.
constexpr size_t kFormatLimit = 1024;
}  // namespace

extern "C" {

GS_API char* GS_WINAPI GsStrCopy(char* dest, const char* source) {
  if (dest == nullptr) return nullptr;
  return lstrcpyA(dest, source != nullptr ? source : "");
}

GS_API char* GS_WINAPI GsStrCopyN(char* dest, const char* source, int count) {
  if (dest == nullptr || count <= 0) return dest;
  return lstrcpynA(dest, source != nullptr ? source : "", count);
}

GS_API int GS_WINAPI GsStrLen(const char* text) { return lstrlenA(text); }

GS_API int GS_WINAPI GsStrICmp(const char* a, const char* b) {
  return _stricmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

GS_API int GS_WINAPI GsFormatTextV(char* buffer, size_t size, const char* format,
                                   va_list args) {
  if (buffer == nullptr || size == 0) return 0;
  // Formatted into a buffer of wvsprintfA's own limit, then copied within the caller's size.
  char text[kFormatLimit + 1];
  const int written = wvsprintfA(text, format != nullptr ? format : "", args);
  size_t n = written < 0 ? 0 : static_cast<size_t>(written);
  if (n > kFormatLimit) n = kFormatLimit;
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

GS_API int GsFormatText(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = GsFormatTextV(buffer, size, format, args);
  va_end(args);
  return n;
}

}
