/* The encoding of the host's texts: UTF-8 on POSIX, the ANSI code page on Win32.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_HOST_TEXT_H
#define GRIDSEND_PLATFORM_HOST_TEXT_H

#include <stdint.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* 1 when host texts are UTF-8 (then the two calls below are not needed), else 0. */
GS_API int GS_WINAPI GsHostTextIsUtf8(void);

/* Converts length bytes of host text into UTF-16 code units (unmappable bytes become the
   code page's default character) and returns the number of units written; with a null out,
   the number needed. 0 for an empty text or on failure. Only for a host that is not UTF-8. */
GS_API int GS_WINAPI GsHostTextToUtf16(const char* text, int length, uint16_t* out,
                                       int capacity);

/* Converts length bytes of UTF-8 into host text and returns the number of bytes written, never
   more than capacity; with a null out, the number needed. A character the host's code page
   lacks becomes its default character ('?'), never a look-alike. 0 for an empty text or on
   failure, and when the result does not fit capacity (out is then not a whole text). On a
   UTF-8 host the bytes are copied as they stand: the caller hands over well-formed UTF-8. */
GS_API int GS_WINAPI GsHostTextFromUtf8(const char* utf8, int length, char* out, int capacity);

/* 1 when the byte begins a two-byte character of the host code page, else 0. */
GS_API int GS_WINAPI GsHostTextIsLeadByte(unsigned char byte);

GS_EXTERN_C_END

#endif
