// The beep, the application's message box and its wait cursor, on the real Windows calls.
// A handler installed in this copy of the platform layer (tests that link the export run
// statically) takes the place of the real call; a DLL that nobody hands a handler shows real
// boxes, beeps and cursors.
#include <windows.h>

#include <cstring>

#include "platform/ui_handlers.h"
#include "platform/user_interface.h"
#include "platform/win32/loaded_module.h"

namespace {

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

GS_API int GS_WINAPI GsMessageBeep(uint32_t type) {
  if (gs::platform::HandlerBeep(type)) return 1;
  MessageBeep(type);
  // A system without a sound device fails the beep; the caller goes on all the same.
  return 1;
}

GS_API int GS_WINAPI GsMessageBox(const char* text, uint32_t style) {
  if (text == nullptr) text = "";
  int answer = 0;
  if (gs::platform::HandlerMessageBox(text, style, &answer)) return answer;
  char caption[64];
  ApplicationName(caption, sizeof caption);
  // Owned by the thread's active window, so the box is modal to the host's window.
  answer = MessageBoxA(GetActiveWindow(), text, caption, style);
  return answer != 0 ? answer : gs::platform::UnansweredBox(style);
}

GS_API void GS_WINAPI GsBeginWaitCursor(void) {
  if (gs::platform::HandlerWaitCursor(true)) return;
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  HCURSOR before = SetCursor(wait);
  if (waitDepth++ == 0) cursorBeforeWait = before;
}

GS_API void GS_WINAPI GsEndWaitCursor(void) {
  if (gs::platform::HandlerWaitCursor(false)) return;
  if (waitDepth == 0) return;
  if (--waitDepth == 0) {
    SetCursor(cursorBeforeWait);
    cursorBeforeWait = nullptr;
  } else {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
  }
}

}
