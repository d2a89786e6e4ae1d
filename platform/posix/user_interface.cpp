// POSIX has no beep, box or cursor of its own: the host's handlers are all there is.
#include "platform/user_interface.h"

#include "platform/ui_handlers.h"

using namespace gs::platform;

int GS_WINAPI GsMessageBeep(uint32_t type) {
  HandlerBeep(type);
  return 1;
}

int GS_WINAPI GsMessageBox(const char* text, uint32_t style) {
  int answer = 0;
  if (HandlerMessageBox(text ? text : "", style, &answer)) return answer;
  return UnansweredBox(style);
}

void GS_WINAPI GsBeginWaitCursor(void) { HandlerWaitCursor(true); }

void GS_WINAPI GsEndWaitCursor(void) { HandlerWaitCursor(false); }
