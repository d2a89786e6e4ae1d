/* Text helpers in the roles of lstrcpyA, lstrcpynA, lstrlenA, wsprintfA and _stricmp.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_TEXT_H
#define GRIDSEND_PLATFORM_TEXT_H

#include <stdarg.h>
#include <stddef.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* lstrcpyA: copies source with its NUL; the destination must have room. Returns dest. */
GS_API char* GS_WINAPI GsStrCopy(char* dest, const char* source);
/* lstrcpynA: copies at most count - 1 bytes and always a NUL (count > 0). Returns dest. */
GS_API char* GS_WINAPI GsStrCopyN(char* dest, const char* source, int count);
/* lstrlenA: the length of text; 0 for a null pointer. */
GS_API int GS_WINAPI GsStrLen(const char* text);
/* _stricmp: ASCII letters compared without regard to case, nothing else folded.
   <0, 0, >0 like strcmp. A null pointer counts as the empty text. */
GS_API int GS_WINAPI GsStrICmp(const char* a, const char* b);

/* wsprintfA, bounded: the conversions %s %c %d %i %u %x %X %% with flags '-', '0', a width
   and, for %s, a precision. At most size - 1 bytes and a NUL are written (size > 0); returns
   the bytes written without the NUL. Number conversions ignore the locale. */
GS_API int GsFormatText(char* buffer, size_t size, const char* format, ...);
GS_API int GS_WINAPI GsFormatTextV(char* buffer, size_t size, const char* format, va_list args);

GS_EXTERN_C_END

#endif
