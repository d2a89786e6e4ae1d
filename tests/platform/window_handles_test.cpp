/*
 * Follows window handles from creation through use to destruction, and the text stored under them.
 * A handle stops working once destroyed: a second destroy, a new text and a read all fail or give
 * 0.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/window_handles.h"

namespace {

TEST(WindowHandles, IssuedHandlesAreSmallDistinctAndLiveUntilDestroyed) {
  std::set<uintptr_t> handles;
  for (int i = 0; i < 100; ++i) {
    const uintptr_t w = GsCreateWindow();
    ASSERT_NE(w, 0u);
    ASSERT_LT(w, 65536u);
    EXPECT_TRUE(GsIsWindow(w));
    EXPECT_TRUE(handles.insert(w).second);
  }
  for (uintptr_t w : handles) {
    EXPECT_TRUE(GsDestroyWindow(w));
    EXPECT_FALSE(GsIsWindow(w));
    EXPECT_FALSE(GsDestroyWindow(w));
  }
  EXPECT_FALSE(GsIsWindow(0));
  // The first value above the 16-bit range that handles come from.
  EXPECT_FALSE(GsIsWindow(0x10000));
}

TEST(WindowHandles, TextIsSetAndReadBack) {
  const uintptr_t w = GsCreateWindow();
  char b[8] = "zzzzzzz";
  EXPECT_EQ(GsGetWindowText(w, b, sizeof b), 0);
  EXPECT_STREQ(b, "");
  EXPECT_TRUE(GsSetWindowText(w, "a longer text"));
  // Eight bytes hold seven characters and the NUL, so the text is cut and the cut length returned.
  EXPECT_EQ(GsGetWindowText(w, b, sizeof b), 7);
  EXPECT_STREQ(b, "a longe");
  EXPECT_TRUE(GsSetWindowText(w, nullptr));
  EXPECT_EQ(GsGetWindowText(w, b, sizeof b), 0);
  GsDestroyWindow(w);
  EXPECT_FALSE(GsSetWindowText(w, "gone"));
  EXPECT_EQ(GsGetWindowText(w, b, sizeof b), 0);
}

}  // namespace
