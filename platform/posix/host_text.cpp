// POSIX hosts hand over UTF-8, which the engine decodes itself.
#include "platform/host_text.h"

extern "C" {

GS_API int GS_WINAPI GsHostTextIsUtf8(void) { return 1; }

GS_API int GS_WINAPI GsHostTextToUtf16(const char*, int, uint16_t*, int) { return 0; }

GS_API int GS_WINAPI GsHostTextIsLeadByte(unsigned char) { return 0; }

}
