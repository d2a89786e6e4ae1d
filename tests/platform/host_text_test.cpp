// UTF-8 into host text: the bytes as they stand on a UTF-8 host; the ANSI code page on Win32
// (the suites run in code page 1252), with its default character for what it lacks.
#include "platform/host_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string FromUtf8(const std::string& utf8) {
  const int length = static_cast<int>(utf8.size());
  const int needed = GsHostTextFromUtf8(utf8.data(), length, nullptr, 0);
  std::string out(needed > 0 ? static_cast<std::size_t>(needed) : 0, '\0');
  const int got = GsHostTextFromUtf8(utf8.data(), length, out.data(), needed);
  EXPECT_EQ(got, needed) << utf8;
  return out;
}

TEST(HostTextFromUtf8, ConvertsIntoTheHostEncoding) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"plain", "plain"},
      {"M\xC3\xBC" "ller", "M\xFC" "ller"},
      {"5 \xE2\x82\xAC", "5 \x80"},                       // the euro sign is 0x80
      {"Sh\xC5\x8Dten", "Sh?ten"},                        // no look-alike 'o' for o-macron
      {"\xE6\x9D\xB1", "?"},                              // a CJK character
      {"a\xFF" "b\xC3", "a?b?"},                          // ill-formed UTF-8
      {"\xC3\x85sa \xC5\xA0" "ef", "\xC5" "sa \x8A" "ef"},  // both halves of the code page
  };
  const bool utf8Host = GsHostTextIsUtf8() != 0;
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf8(c.utf8), utf8Host ? c.utf8 : c.cp1252) << c.utf8;
  }
}

TEST(HostTextFromUtf8, NeverWritesPastCapacity) {
  const std::string utf8 = "M\xC3\xBCller \xE2\x82\xAC";
  const int length = static_cast<int>(utf8.size());
  const int needed = GsHostTextFromUtf8(utf8.data(), length, nullptr, 0);
  ASSERT_GT(needed, 0);
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(GsHostTextFromUtf8(utf8.data(), length, buffer, needed - 1), 0) << "too small";
  EXPECT_EQ(buffer[needed - 1], '#');
  EXPECT_EQ(GsHostTextFromUtf8(utf8.data(), length, buffer, 0), 0);
  EXPECT_EQ(GsHostTextFromUtf8(utf8.data(), length, buffer, needed), needed);
  EXPECT_EQ(buffer[needed], '#');
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(needed)), FromUtf8(utf8));
}

TEST(HostTextFromUtf8, EmptyOrMissingTextGivesNothing) {
  char buffer[8] = "#######";
  EXPECT_EQ(GsHostTextFromUtf8("", 0, buffer, sizeof buffer), 0);
  EXPECT_EQ(GsHostTextFromUtf8("abc", -1, buffer, sizeof buffer), 0);
  EXPECT_EQ(GsHostTextFromUtf8(nullptr, 3, buffer, sizeof buffer), 0);
  EXPECT_EQ(GsHostTextFromUtf8(nullptr, 3, nullptr, 0), 0);
  EXPECT_STREQ(buffer, "#######");
}

// What the engine decodes from the converted text is what the file held.
TEST(HostTextFromUtf8, DecodesBackOnAnAnsiHost) {
  if (GsHostTextIsUtf8()) GTEST_SKIP() << "a UTF-8 host needs no decoding";
  const std::string host = FromUtf8("\xC3\x84rger \xE2\x80\x9C" "x\xE2\x80\x9D \xC5\x93");
  uint16_t units[32] = {};
  const int n = GsHostTextToUtf16(host.data(), static_cast<int>(host.size()), units, 32);
  ASSERT_GT(n, 0);
  const std::u16string decoded(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(n));
  EXPECT_EQ(decoded, u"\u00C4rger \u201Cx\u201D \u0153");
}

}  // namespace
