// The beep, the application's message box and its wait cursor, on the real Windows calls.
// A handler installed in this copy of the platform layer (tests that link the export run
// statically) takes the place of the real call; a DLL that nobody hands a handler shows real
// boxes, beeps and cursors.
#include <windows.h>

#include <cstring>

#include "platform/user_interface.h"
#include "platform/win32/loaded_module.h"

namespace {

struct Handlers {
  GsMessageBoxHandler box = nullptr;
  void* boxContext = nullptr;
  GsBeepHandler beep = nullptr;
  void* beepContext = nullptr;
  GsWaitCursorHandler cursor = nullptr;
  void* cursorContext = nullptr;
};
Handlers handlers;

// The wait cursor of the application object: the cursor shown before the outermost begin is
// put back at the matching end.
int waitDepth = 0;
HCURSOR cursorBeforeWait = nullptr;

// The framework's default caption: the application's name, which is the module's file name
// without its folder and extension.
void ApplicationName(char* name, size_t size) {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(gs::platform::LoadedModule(), path, MAX_PATH);
  path[n < MAX_PATH ? n : MAX_PATH] = '\0';
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  size_t length = std::strlen(base);
  if (const char* dot = std::strrchr(base, '.')) length = static_cast<size_t>(dot - base);
  if (length >= size) length = size - 1;
  std::memcpy(name, base, length);
  name[length] = '\0';
}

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

GS_API int GS_WINAPI GsMessageBeep(uint32_t type) {
  if (handlers.beep != nullptr) {
    handlers.beep(handlers.beepContext, type);
    return 1;
  }
  MessageBeep(type);
  // A system without a sound device fails the beep; the caller goes on all the same.
  return 1;
}

GS_API int GS_WINAPI GsMessageBox(const char* text, uint32_t style) {
  if (text == nullptr) text = "";
  if (handlers.box != nullptr) return handlers.box(handlers.boxContext, text, style);
  char caption[64];
  ApplicationName(caption, sizeof caption);
  // Owned by the thread's active window, so the box is modal to the host's window.
  const int answer = MessageBoxA(GetActiveWindow(), text, caption, style);
  if (answer != 0) return answer;
  // No box could be shown: a question is answered No, which never does what the user did not
  // want.
  return (style & GS_MB_TYPEMASK) == GS_MB_YESNO ? GS_IDNO : GS_IDOK;
}

GS_API void GS_WINAPI GsBeginWaitCursor(void) {
  if (handlers.cursor != nullptr) {
    handlers.cursor(handlers.cursorContext, 1);
    return;
  }
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  HCURSOR before = SetCursor(wait);
  if (waitDepth++ == 0) cursorBeforeWait = before;
}

GS_API void GS_WINAPI GsEndWaitCursor(void) {
  if (handlers.cursor != nullptr) {
    handlers.cursor(handlers.cursorContext, 0);
    return;
  }
  if (waitDepth == 0) return;
  if (--waitDepth == 0) {
    SetCursor(cursorBeforeWait);
    cursorBeforeWait = nullptr;
  } else {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
  }
}

}
