/* Loading a module at run time and finding a function in it, in the role of LoadLibraryA and
   GetProcAddress. A module loaded so stays for the life of the process. Compiles as C and as
   C++. */
#ifndef GRIDSEND_PLATFORM_MODULE_LOAD_H
#define GRIDSEND_PLATFORM_MODULE_LOAD_H

#include <stdint.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* A loaded module; opaque. */
typedef struct GsLoadedModule GsLoadedModule;
/* A function found in a module, to be cast to its own type (FARPROC). */
typedef void (*GsModuleFunction)(void);

/* Loads the module file at path (a full path: no search), with every symbol it needs bound
   now, so that a module that cannot run fails here rather than in a later call. Null when it
   cannot be loaded, with the system's reason in reason (at most size - 1 bytes and a NUL,
   without the file's name, which the caller knows). */
GS_API GsLoadedModule* GS_WINAPI GsLoadModule(const char* path, char* reason, uint32_t size);

/* The function of the module exported as name; null when it has none, with the system's
   reason in reason as above. */
GS_API GsModuleFunction GS_WINAPI GsFindModuleFunction(GsLoadedModule* module, const char* name,
                                                       char* reason, uint32_t size);

/* The function exported as name by a module the process has loaded already, named as it was
   loaded ("TBLW32.dll", "libtblw.so.1"); null when no module of that name is loaded or it
   exports no such function. Never loads a module. */
GS_API GsModuleFunction GS_WINAPI GsFindLoadedFunction(const char* file, const char* name);

GS_EXTERN_C_END

#endif
