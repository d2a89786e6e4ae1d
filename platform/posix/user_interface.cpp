#include "platform/user_interface.h"

namespace {
// The host's handlers; the library runs on one thread at a time, as its exports require.
struct Handlers {
  GsMessageBoxHandler box = nullptr;
  void* boxContext = nullptr;
  GsBeepHandler beep = nullptr;
  void* beepContext = nullptr;
  GsWaitCursorHandler cursor = nullptr;
  void* cursorContext = nullptr;
};
Handlers handlers;
}  // namespace

void GS_WINAPI GsSetMessageBoxHandler(GsMessageBoxHandler handler, void* context) {
  handlers.box = handler;
  handlers.boxContext = context;
}

void GS_WINAPI GsSetBeepHandler(GsBeepHandler handler, void* context) {
  handlers.beep = handler;
  handlers.beepContext = context;
}

void GS_WINAPI GsSetWaitCursorHandler(GsWaitCursorHandler handler, void* context) {
  handlers.cursor = handler;
  handlers.cursorContext = context;
}

int GS_WINAPI GsMessageBeep(uint32_t type) {
  if (handlers.beep != nullptr) handlers.beep(handlers.beepContext, type);
  return 1;
}

int GS_WINAPI GsMessageBox(const char* text, uint32_t style) {
  if (handlers.box != nullptr) return handlers.box(handlers.boxContext, text ? text : "", style);
  // Nobody to ask: a question is answered No, which never does anything the user did not want.
  return (style & GS_MB_TYPEMASK) == GS_MB_YESNO ? GS_IDNO : GS_IDOK;
}

void GS_WINAPI GsBeginWaitCursor(void) {
  if (handlers.cursor != nullptr) handlers.cursor(handlers.cursorContext, 1);
}

void GS_WINAPI GsEndWaitCursor(void) {
  if (handlers.cursor != nullptr) handlers.cursor(handlers.cursorContext, 0);
}
