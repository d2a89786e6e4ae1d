/* A function of a module the caller is already bound to, found by name at run time: how a
   library learns what a module it calls allows beyond the calls it imports. Compiles as C and
   as C++. */
#ifndef GRIDSEND_PLATFORM_MODULE_FUNCTION_H
#define GRIDSEND_PLATFORM_MODULE_FUNCTION_H

#include <stdint.h>

#include "platform/api.h"
#include "platform/module_load.h"

GS_EXTERN_C_BEGIN

/* The function exported as name by the module that holds the function known (POSIX: found
   from its address, and the function found must lie in that very module) or, where imports
   are bound by module name (Win32), by the loaded module of that name. Null when the module
   exports no such function, or is not loaded. */
GS_API GsModuleFunction GS_WINAPI GsFunctionBeside(const void* known, const char* moduleName,
                                                   const char* name);

/* The processors this process may run on (its affinity), at least 1. */
GS_API uint32_t GS_WINAPI GsProcessorsAvailable(void);

GS_EXTERN_C_END

#endif
