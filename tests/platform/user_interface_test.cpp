/*
 * Checks message boxes, beeps and the wait cursor, first with no handlers installed, then with
 * handlers that log each call. The handlers append to one shared list, so a single comparison
 * covers both the arguments and the order of the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace {

// At file level because the handlers capture nothing and could not reach a local list.
std::vector<std::string> events;

TEST(UserInterface, WithoutHandlersQuestionsAreAnsweredNo) {
  GsSetMessageBoxHandler(nullptr, nullptr);
  EXPECT_EQ(GsMessageBox("q", GS_MB_YESNO | GS_MB_ICONQUESTION), GS_IDNO);
  EXPECT_EQ(GsMessageBox("m", GS_MB_OK), GS_IDOK);
  EXPECT_EQ(GsMessageBox("m", GS_MB_ICONHAND), GS_IDOK);
  EXPECT_NE(GsMessageBeep(GS_BEEP_DEFAULT), 0);
  GsBeginWaitCursor();
  GsEndWaitCursor();
}

TEST(UserInterface, HandlersReceiveEveryCallWithTheirContext) {
  int context = 0;
  GsSetMessageBoxHandler(
      [](void* c, const char* text, uint32_t style) {
        events.push_back("box " + std::string(text) + " " + std::to_string(style) +
                         (c != nullptr ? " ctx" : ""));
        return GS_IDYES;
      },
      &context);
  GsSetBeepHandler([](void*, uint32_t type) { events.push_back("beep " + std::to_string(type)); },
                   nullptr);
  GsSetWaitCursorHandler([](void*, int on) { events.push_back(on ? "on" : "off"); }, nullptr);
  GsBeginWaitCursor();
  GsMessageBeep(GS_BEEP_DEFAULT);
  // 0x24 is the 36 in the expected log.
  EXPECT_EQ(GsMessageBox("Go?", 0x24), GS_IDYES);
  GsEndWaitCursor();
  const std::vector<std::string> expected = {"on", "beep 4294967295", "box Go? 36 ctx", "off"};
  EXPECT_EQ(events, expected);
  // The message box handler holds the address of a local, so it must be gone before the test
  // returns.
  GsSetMessageBoxHandler(nullptr, nullptr);
  GsSetBeepHandler(nullptr, nullptr);
  GsSetWaitCursorHandler(nullptr, nullptr);
}

}  // namespace
