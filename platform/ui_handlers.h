// The host's handlers for the beep, the message box and the wait cursor, kept in one place for
// both operating systems. A handler, once installed, takes the place of the system's own call.
#pragma once

#include <cstdint>

namespace gs::platform {

// Each returns true when a host handler took the call (and, for the box, gave the answer).
bool HandlerBeep(uint32_t type);
bool HandlerMessageBox(const char* text, uint32_t style, int* answer);
bool HandlerWaitCursor(bool begin);

// The answer to a box nobody could show: a question is answered No, which never does what the
// user did not want.
int UnansweredBox(uint32_t style);

}  // namespace gs::platform
