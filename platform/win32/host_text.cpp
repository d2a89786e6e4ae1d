// Win32 hosts hand over texts in the ANSI code page, which may be a double-byte one.
#include "platform/host_text.h"

#include <windows.h>

extern "C" {

GS_API int GS_WINAPI GsHostTextIsUtf8(void) { return GetACP() == CP_UTF8 ? 1 : 0; }

GS_API int GS_WINAPI GsHostTextToUtf16(const char* text, int length, uint16_t* out,
                                       int capacity) {
  if (text == nullptr || length <= 0) return 0;
  return MultiByteToWideChar(CP_ACP, 0, text, length, reinterpret_cast<wchar_t*>(out),
                             out == nullptr ? 0 : capacity);
}

GS_API int GS_WINAPI GsHostTextIsLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) ? 1 : 0;
}

}
