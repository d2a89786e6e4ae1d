/* Window handles and window texts, in the roles of IsWindow and SetWindowTextA. On POSIX,
   platform/ issues the handles to the host, so IsWindow can tell a window from any other
   value; every handle issued is below 65,536, so a version target can name it.
   Handles are plain integers (HWND on Win32). Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_WINDOW_HANDLES_H
#define GRIDSEND_PLATFORM_WINDOW_HANDLES_H

#include <stdint.h>

#include "api.h"

GS_EXTERN_C_BEGIN

/* A new window with an empty text; 0 when no handle is left. On Win32, a hidden window. */
GS_API uintptr_t GS_WINAPI GsCreateWindow(void);
/* Non-zero when window was destroyed; its handle may be issued again later. */
GS_API int GS_WINAPI GsDestroyWindow(uintptr_t window);

/* IsWindow: non-zero when window is a live window. */
GS_API int GS_WINAPI GsIsWindow(uintptr_t window);
/* SetWindowTextA: non-zero on success; 0 when window is no window. text null = empty. */
GS_API int GS_WINAPI GsSetWindowText(uintptr_t window, const char* text);
/* GetWindowTextA: copies at most size - 1 bytes and a NUL; returns the bytes copied without
   the NUL; 0 for no window or size < 1. */
GS_API int GS_WINAPI GsGetWindowText(uintptr_t window, char* buffer, int size);

GS_EXTERN_C_END

#endif
