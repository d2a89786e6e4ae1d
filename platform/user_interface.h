/* The user-interface services of the export run: the beep, the application's modal message
   box and its wait cursor. On Win32 they are MessageBeep, the framework's message box and the
   application object's wait cursor. On POSIX they go to handlers that the host installs (the
   gridsend command prints, prompts and shows progress); without a handler a box answers as
   below and the beep and the cursor do nothing.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_USER_INTERFACE_H
#define GRIDSEND_PLATFORM_USER_INTERFACE_H

#include <stdint.h>

#include "api.h"

/* Message box styles (the Windows values) */
#define GS_MB_OK 0x00u
#define GS_MB_YESNO 0x04u
#define GS_MB_TYPEMASK 0x0Fu
#define GS_MB_ICONHAND 0x10u     /* the stop icon */
#define GS_MB_ICONQUESTION 0x20u

/* Message box answers (the Windows values) */
#define GS_IDOK 1
#define GS_IDYES 6
#define GS_IDNO 7

/* The beep that means "look at the screen" */
#define GS_BEEP_DEFAULT 0xFFFFFFFFu

GS_EXTERN_C_BEGIN

/* Handlers installed by a POSIX host. A null handler uninstalls. The context is handed back
   unchanged. The box handler returns the answer (GS_IDOK, GS_IDYES, GS_IDNO). */
typedef int (*GsMessageBoxHandler)(void* context, const char* text, uint32_t style);
typedef void (*GsBeepHandler)(void* context, uint32_t type);
/* begin is 1 when the wait cursor is begun, 0 when it is ended */
typedef void (*GsWaitCursorHandler)(void* context, int begin);

GS_API void GS_WINAPI GsSetMessageBoxHandler(GsMessageBoxHandler handler, void* context);
GS_API void GS_WINAPI GsSetBeepHandler(GsBeepHandler handler, void* context);
GS_API void GS_WINAPI GsSetWaitCursorHandler(GsWaitCursorHandler handler, void* context);

/* MessageBeep(type). Returns non-zero. */
GS_API int GS_WINAPI GsMessageBeep(uint32_t type);

/* The application's modal message box with text and style and help context 0. Returns the
   answer. Without a handler: GS_IDNO for a Yes/No box, GS_IDOK for every other. */
GS_API int GS_WINAPI GsMessageBox(const char* text, uint32_t style);

/* The application's wait cursor. Begin and end come in pairs; they nest. */
GS_API void GS_WINAPI GsBeginWaitCursor(void);
GS_API void GS_WINAPI GsEndWaitCursor(void);

GS_EXTERN_C_END

#endif
