/* Argument widths of the interfaces between the host, the plug-in and the two outside
   libraries. On Win32 every argument is 32 bits; on a 64-bit build the arguments that carry a
   handle or a pointer are pointer-sized, so the same code is right on both.
   Compiles as C and as C++. */
#ifndef GRIDSEND_OUTSIDE_ABI_H
#define GRIDSEND_OUTSIDE_ABI_H

#include <stdint.h>

#include "../platform/api.h"

typedef uintptr_t GsWindow;        /* a window handle (HWND) */
typedef uintptr_t GsSheet;         /* a worksheet handle of the worksheet library */
typedef uintptr_t GsModule;        /* a module handle (HINSTANCE) */
typedef uintptr_t GsVersionTarget; /* 0, a window handle below 65,536, or a char buffer */
typedef int32_t GsEnvironment;     /* an engine environment; negative: an error code */

#endif
