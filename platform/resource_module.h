/* Modules and their string tables: the framework's current resource module of the calling
   thread, the module that holds a given address, and LoadStringA.
   A module handle is the module's load address (HINSTANCE on Win32); 0 names the program.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_RESOURCE_MODULE_H
#define GRIDSEND_PLATFORM_RESOURCE_MODULE_H

#include <stdint.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* The current resource module of the calling thread's module state (0 until set). */
GS_API uintptr_t GS_WINAPI GsGetResourceModule(void);
GS_API void GS_WINAPI GsSetResourceModule(uintptr_t module);

/* The handle of the module (library or program) whose image holds address; 0 if none. */
GS_API uintptr_t GS_WINAPI GsModuleFromAddress(const void* address);

/* LoadStringA: string id of module's string table into buffer, at most size - 1 bytes and a
   NUL. Returns the bytes copied without the NUL; 0 when the string is missing or empty
   (buffer then holds the empty text when size > 0). */
GS_API int GS_WINAPI GsLoadString(uintptr_t module, uint32_t id, char* buffer, int size);

GS_EXTERN_C_END

#endif
