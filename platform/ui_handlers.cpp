/*
 * Keeps one callback and its context for each of three services, so that platform code can offer a
 * call to the host before acting itself. The setters overwrite the pair in one shared object,
 * without a lock. The Handler functions pass the stored context back first and return false when
 * the callback is null, which tells the caller to use its own fallback.
 */
#include "platform/ui_handlers.h"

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

extern "C" {

GS_API void GS_WINAPI GsSetMessageBoxHandler(GsMessageBoxHandler handler, void* context) {
  handlers.box = handler;
  handlers.boxContext = context;
}

GS_API void GS_WINAPI GsSetBeepHandler(GsBeepHandler handler, void* context) {
  handlers.beep = handler;
  handlers.beepContext = context;
}

GS_API void GS_WINAPI GsSetWaitCursorHandler(GsWaitCursorHandler handler, void* context) {
  handlers.cursor = handler;
  handlers.cursorContext = context;
}

}  // extern "C"

namespace gs::platform {

bool HandlerBeep(uint32_t type) {
  if (handlers.beep == nullptr) return false;
  handlers.beep(handlers.beepContext, type);
  return true;
}

bool HandlerMessageBox(const char* text, uint32_t style, int* answer) {
  if (handlers.box == nullptr) return false;
  *answer = handlers.box(handlers.boxContext, text, style);
  return true;
}

bool HandlerWaitCursor(bool begin) {
  if (handlers.cursor == nullptr) return false;
  handlers.cursor(handlers.cursorContext, begin ? 1 : 0);
  return true;
}

int UnansweredBox(uint32_t style) {
  // The icon bits are masked off first: 0x24, Yes/No with the question icon, becomes 0x04 and
  // gives GS_IDNO.
  return (style & GS_MB_TYPEMASK) == GS_MB_YESNO ? GS_IDNO : GS_IDOK;
}

}  // namespace gs::platform
