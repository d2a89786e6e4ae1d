// Win32 hosts hand over texts in the ANSI code page, which may be a double-byte one.
#include "platform/host_text.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <new>

extern "C" {

GS_API int GS_WINAPI GsHostTextIsUtf8(void) { return GetACP() == CP_UTF8 ? 1 : 0; }

GS_API int GS_WINAPI GsHostTextToUtf16(const char* text, int length, uint16_t* out,
                                       int capacity) {
  if (text == nullptr || length <= 0) return 0;
  return MultiByteToWideChar(CP_ACP, 0, text, length, reinterpret_cast<wchar_t*>(out),
                             out == nullptr ? 0 : capacity);
}

GS_API int GS_WINAPI GsHostTextFromUtf8(const char* utf8, int length, char* out,
                                        int capacity) {
  if (utf8 == nullptr || length <= 0 || (out != nullptr && capacity <= 0)) return 0;
  // UTF-16 never needs more units than UTF-8 has bytes; short texts stay on the stack.
  wchar_t small[512];
  std::unique_ptr<wchar_t[]> large;
  wchar_t* units = small;
  if (length > static_cast<int>(sizeof small / sizeof small[0])) {
    large.reset(new (std::nothrow) wchar_t[static_cast<std::size_t>(length)]);
    if (!large) return 0;
    units = large.get();
  }
  // Ill-formed UTF-8 becomes U+FFFD, which the code page then replaces by its default.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, length, units, length);
  if (n <= 0) return 0;
  // No best-fit mapping: a character the code page lacks is the default character, not a
  // look-alike that changes the text's meaning. (A UTF-8 code page takes no flags.)
  const UINT page = GetACP();
  const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  return WideCharToMultiByte(page, flags, units, n, out, out == nullptr ? 0 : capacity,
                             nullptr, nullptr);
}

GS_API int GS_WINAPI GsHostTextIsLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) ? 1 : 0;
}

}
