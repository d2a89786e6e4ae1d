/* The compatibility decomposition of a character (Unicode NFKD: Č is C and a caron, ﬁ is f
   and i, ² is 2), the same under every locale: utf8proc on POSIX, NormalizeString on Win32.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_TEXT_FOLD_H
#define GRIDSEND_PLATFORM_TEXT_FOLD_H

#include <stddef.h>
#include <stdint.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* The code points of c's full compatibility decomposition, at most capacity of them written to
   out; their count (c itself when it has none), 0 when c is no character or they do not fit. */
GS_API size_t GS_WINAPI GsDecomposeCompat(uint32_t c, uint32_t* out, size_t capacity);

GS_EXTERN_C_END

#endif
