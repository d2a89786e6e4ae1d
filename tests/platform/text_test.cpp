/*
 * Pins the text helpers to exact results: printf-style formatting, the limit set by the buffer
 * size, then copy, length and caseless compare. Buffers are filled with 'x' first where a test has
 * to show that bytes past the limit stay as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text.h"

namespace {

TEST(FormatText, ConversionsFlagsAndWidths) {
  char b[64];
  EXPECT_EQ(GsFormatText(b, sizeof b, "%u.%02u%c (%s)", 1u, 0u, ' ', "English"), 15);
  EXPECT_STREQ(b, "1.00  (English)");
  GsFormatText(b, sizeof b, "%u.%02u%c", 65535u, 123u, 'a');
  EXPECT_STREQ(b, "65535.123a");
  GsFormatText(b, sizeof b, "[%d|%i|%5d|%-4d|%05d]", -5, 7, 42, 3, -42);
  EXPECT_STREQ(b, "[-5|7|   42|3   |-0042]");
  GsFormatText(b, sizeof b, "%x %X %04x %lu", 255u, 0xABCu, 10u, 4000000000u);
  EXPECT_STREQ(b, "ff ABC 000a 4000000000");
  GsFormatText(b, sizeof b, "[%5s|%-5s|%.2s|%s]", "ab", "cd", "efgh", static_cast<char*>(nullptr));
  EXPECT_STREQ(b, "[   ab|cd   |ef|(null)]");
  // The smallest int is spelled as a subtraction because 2147483648 itself does not fit in an int.
  GsFormatText(b, sizeof b, "100%% %d", -2147483647 - 1);
  EXPECT_STREQ(b, "100% -2147483648");
}

TEST(FormatText, NeverWritesBeyondTheBuffer) {
  char b[8];
  std::memset(b, 'x', sizeof b);
  // Size 5 leaves room for four characters and the NUL. The result counts what was kept, 4, where
  // snprintf would return the full 12.
  EXPECT_EQ(GsFormatText(b, 5, "%s-%u", "abcdef", 12345u), 4);
  EXPECT_STREQ(b, "abcd");
  EXPECT_EQ(b[5], 'x');
  EXPECT_EQ(GsFormatText(b, 1, "abc"), 0);
  EXPECT_STREQ(b, "");
  EXPECT_EQ(GsFormatText(nullptr, 0, "abc"), 0);
}

TEST(TextHelpers, CopyLengthAndCaselessCompare) {
  char b[8];
  std::memset(b, 'x', sizeof b);
  // The count includes the NUL: 4 keeps "abc" and ends in b[3].
  GsStrCopyN(b, "abcdefghij", 4);
  EXPECT_STREQ(b, "abc");
  EXPECT_EQ(b[4], 'x');
  GsStrCopyN(b, "ab", 8);
  EXPECT_STREQ(b, "ab");
  GsStrCopy(b, "xyz");
  EXPECT_STREQ(b, "xyz");
  EXPECT_EQ(GsStrLen("four"), 4);
  EXPECT_EQ(GsStrLen(nullptr), 0);

  EXPECT_EQ(GsStrICmp("CsV", "csv"), 0);
  EXPECT_EQ(GsStrICmp("DB3", "db3"), 0);
  EXPECT_LT(GsStrICmp("csv", "csv "), 0);
  EXPECT_GT(GsStrICmp("db2", "db"), 0);
  EXPECT_NE(GsStrICmp("\xC3\x89", "\xC3\xA9"), 0);  // only ASCII letters fold
  EXPECT_NE(GsStrICmp("[", "{"), 0);                 // nor the characters between them
  EXPECT_EQ(GsStrICmp(nullptr, ""), 0);
  EXPECT_NE(GsStrICmp(nullptr, "csv"), 0);
}

}  // namespace
