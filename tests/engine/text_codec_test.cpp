// Host text decoding, the code pages of the output formats, and cutting texts on character
// boundaries.
#include "engine/core/text_codec.h"

#include <gtest/gtest.h>

#include "platform/host_text.h"
#include "tests/support/host_text.h"

namespace tblw {
namespace {

TEST(TextCodec, UmlautInTheDosCodePages) {
  const std::u32string muller = DecodeHostText(HostText("M\xC3\xBCller"));
  ASSERT_EQ(muller, U"M\u00FCller");
  std::string out;
  EncodeCodePage(muller, CodePage::Cp850, out);
  EXPECT_EQ(out, "M\x81ller");
  EncodeCodePage(muller, CodePage::Cp437, out);
  EXPECT_EQ(out, "M\x81ller");
  EncodeCodePage(muller, CodePage::Cp1252, out);
  EXPECT_EQ(out, "M\xFCller");
}

TEST(TextCodec, CodePagesDifferAndUnmappableBecomesQuestionMark) {
  struct Case {
    char32_t cp;
    char cp437, cp850, cp1252;
  };
  const Case cases[] = {
      {U'\u00F8', '?', '\x9B', '\xF8'},    // ø: not in cp437
      {U'\u00A2', '\x9B', '\xBD', '\xA2'},  // ¢
      {U'\u20AC', '?', '?', '\x80'},        // €: only cp1252
      {U'\u2502', '\xB3', '\xB3', '?'},     // box drawing: only the DOS pages
      {U'\u4E2D', '?', '?', '?'},
      {U'\uFFFD', '?', '?', '?'},
  };
  std::string out;
  for (const Case& c : cases) {
    const std::u32string text(1, c.cp);
    // What became '?' is counted, and the first of it named; a '?' of the text is no loss.
    const auto lost = [&](char byte) { return c.cp != U'?' && byte == '?' ? 1u : 0u; };
    char32_t first = 0;
    EXPECT_EQ(EncodeCodePage(text, CodePage::Cp437, out, &first), lost(c.cp437));
    EXPECT_EQ(out, std::string(1, c.cp437)) << std::hex << static_cast<uint32_t>(c.cp);
    if (lost(c.cp437) != 0) {
      EXPECT_EQ(first, c.cp);
    }
    EXPECT_EQ(EncodeCodePage(text, CodePage::Cp850, out), lost(c.cp850));
    EXPECT_EQ(out, std::string(1, c.cp850)) << std::hex << static_cast<uint32_t>(c.cp);
    EXPECT_EQ(EncodeCodePage(text, CodePage::Cp1252, out), lost(c.cp1252));
    EXPECT_EQ(out, std::string(1, c.cp1252)) << std::hex << static_cast<uint32_t>(c.cp);
  }
  EXPECT_EQ(EncodeCodePage(U"\u20AC?\u00F8\u20AC", CodePage::Cp437, out), 3u);
  EXPECT_EQ(out, "????");
}

TEST(TextCodec, InvalidUtf8BecomesReplacementCharacters) {
  if (!GsHostTextIsUtf8()) GTEST_SKIP() << "host text is in an ANSI code page";
  struct Case {
    const char* bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xC3", U"\uFFFD"},                       // cut short at the end
      {"\xC3(", U"\uFFFD("},                     // cut short before ASCII, which survives
      {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},  // valid 3- and 4-byte forms
      {"\xE2\x82", U"\uFFFD"},                   // one replacement for a cut sequence
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHostText(c.bytes), c.expected) << c.bytes;
}

// Win32 hosts hand over the ANSI code page (1252 in the suites), both of its halves.
TEST(TextCodec, AnsiHostTextDecodesThroughItsCodePage) {
  if (GsHostTextIsUtf8()) GTEST_SKIP() << "host text is UTF-8";
  EXPECT_EQ(DecodeHostText("M\xFCller \x80 \x8A\x9C"), U"M\u00FCller \u20AC \u0160\u0153");
  // A text longer than one decoding piece loses no character at the seam.
  const std::string large((1 << 20) + 3, '\xE9');
  EXPECT_EQ(DecodeHostText(large), std::u32string(large.size(), U'\u00E9'));
}

TEST(TextCodec, Utf16AndUtf8Encoding) {
  std::u16string units;
  EncodeUtf16(U"A\u00FC\U0001F600", units);
  EXPECT_EQ(units, (std::u16string{u'A', 0x00FC, 0xD83D, 0xDE00}));
  std::string bytes;
  EncodeUtf8(U"A\u00FC\U0001F600", bytes);
  EXPECT_EQ(bytes, "A\xC3\xBC\xF0\x9F\x98\x80");
}

TEST(TextCodec, CutHostTextKeepsWholeCharacters) {
  struct Case {
    const char* text;
    size_t max;
    const char* expected;
  };
  // On an ANSI host in code page 1252 every byte is a character of its own, so the same bytes
  // are cut at max.
  const Case cases[] = {
      {"M\xC3\xBCller", 1, "M"},
      {"M\xC3\xBCller", 2, "M"},  // would split the ü
      {"M\xC3\xBCller", 3, "M\xC3\xBC"},
      {"\xE2\x82\xAC", 2, ""},
      {"\xE2\x82\xAC", 3, "\xE2\x82\xAC"},
      {"ab\xFF" "cd", 3, "ab\xFF"},  // a stray byte is a character of its own
      {"short", 255, "short"},
  };
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    const std::string_view expected = GsHostTextIsUtf8() ? c.expected : text.substr(0, c.max);
    EXPECT_EQ(CutHostText(text, c.max), expected) << c.text << " " << c.max;
  }
}

}  // namespace
}  // namespace tblw
