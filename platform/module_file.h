/* A module's file name, in the role of GetModuleFileNameA. Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_MODULE_FILE_H
#define GRIDSEND_PLATFORM_MODULE_FILE_H

#include <stdint.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* The full path of module's file (module 0: the program) into buffer.
   Returns the length without the NUL. When the path does not fit, the buffer holds its first
   size - 1 bytes and a NUL, and the result is size (so a result equal to size means a
   truncated name). 0 when the module is unknown or size is 0. */
GS_API uint32_t GS_WINAPI GsGetModuleFileName(uintptr_t module, char* buffer, uint32_t size);

GS_EXTERN_C_END

#endif
