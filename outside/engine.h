/* The plug-in's view of the export engine (TBLW32.dll): the fourteen functions it imports by
   name. Compiles as C and as C++. */
#ifndef GRIDSEND_OUTSIDE_ENGINE_H
#define GRIDSEND_OUTSIDE_ENGINE_H

#include <stdint.h>

#include "outside/abi.h"

/* Declares the engine's calls with C linkage and, on Win32, as __stdcall, where the callee pops
   the arguments, so a parameter count or width that differs from the library's corrupts the stack.
   The environment that TBW_OpenEnvironment returns is the first argument of every other call. */
GS_EXTERN_C_BEGIN

GsEnvironment GS_WINAPI TBW_OpenEnvironment(void);
/* Also accepts the negative code of a failed open, when there is no environment to ask. */
const char* GS_WINAPI TBW_GetErrorMsg(GsEnvironment handleOrCode);
int32_t GS_WINAPI TBW_TxtDelimiter(GsEnvironment handle, int32_t delimiter);
int32_t GS_WINAPI TBW_TxtWriteSchema(GsEnvironment handle, int32_t writeSchema);
int32_t GS_WINAPI TBW_TxtQuoteChar(GsEnvironment handle, int32_t quote);
int32_t GS_WINAPI TBW_InitUserDict(GsEnvironment handle, int32_t count);
int32_t GS_WINAPI TBW_AddUserVar(GsEnvironment handle, int32_t index, const char* name,
                                 int32_t type, int32_t width, int32_t decimals);
int32_t GS_WINAPI TBW_OpenOutFile(GsEnvironment handle, int32_t formatCode, const char* path);
/* The pointer is untyped, so the compiler cannot check what it points to. */
int32_t GS_WINAPI TBW_SetVarData(GsEnvironment handle, int32_t index, const void* data);
int32_t GS_WINAPI TBW_SetVarString(GsEnvironment handle, int32_t index, const char* text);
int32_t GS_WINAPI TBW_SetVarMissing(GsEnvironment handle, int32_t index);
int32_t GS_WINAPI TBW_WriteRecord(GsEnvironment handle);
int32_t GS_WINAPI TBW_CloseFiles(GsEnvironment handle);
int32_t GS_WINAPI TBW_CloseEnvironment(GsEnvironment handle);

GS_EXTERN_C_END

#endif
