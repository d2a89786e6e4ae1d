// Host text decoding and the code pages of the output formats.
#include "engine/core/text_codec.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/host_text.h"
#include "platform/utf8_append.h"

namespace tblw {
namespace {

// None of the code page tables holds it, so EncodeCodePage turns it into '?' and counts it as
// replaced.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[pos]; returns its length (at least 1) and the code point,
// or U+FFFD for an ill-formed sequence, which then covers only its longest valid beginning
// (the next byte starts afresh). Overlong forms, surrogates and values past U+10FFFF are
// ill-formed.
size_t DecodeUtf8At(std::string_view text, size_t pos, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t need = 0;
  char32_t value = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  // Bytes 80 to BF only continue a sequence, C0 and C1 could only begin overlong forms, and F5 and
  // above would pass U+10FFFF; they reach the last branch and count as one ill-formed byte each.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    value = b0 & 0x0F;
    // The narrowed second byte keeps out overlong forms (E0 or F0 with too low a byte), surrogates
    // (ED above 9F) and values past U+10FFFF (F4 above 8F), so the finished value needs no further
    // check.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    *cp = kReplacement;
    return 1;
  }
  size_t i = 1;
  // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  for (; i <= need; ++i) {
    if (pos + i >= text.size()) break;
    const auto b = static_cast<unsigned char>(text[pos + i]);
    const unsigned char low = i == 1 ? lo : 0x80;
    const unsigned char high = i == 1 ? hi : 0xBF;
    if (b < low || b > high) break;
    value = (value << 6) | (b & 0x3F);
  }
  // Here i is the number of bytes accepted. E2 82 followed by 'A' stops at i = 2: both bytes give
  // one U+FFFD, and 'A' is decoded by the next call.
  if (i <= need) {
    *cp = kReplacement;
    return i;
  }
  *cp = value;
  return need + 1;
}

// Bytes 0x80..0xFF of each code page; 0 marks a byte with no character.
constexpr std::array<char16_t, 128> kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr std::array<char16_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
// An entry's index plus 0x80 is its byte. MakeReverse leaves out the 0 entries, so no character is
// ever encoded as one of their bytes.
constexpr std::array<char16_t, 128> kCp1252 = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

using ReverseTable = std::vector<std::pair<char32_t, unsigned char>>;

// Turns a table round into pairs of code point and byte, sorted by code point, the order that the
// binary search in EncodeCodePage relies on.
ReverseTable MakeReverse(const std::array<char16_t, 128>& table) {
  ReverseTable reverse;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] != 0) reverse.emplace_back(table[i], static_cast<unsigned char>(0x80 + i));
  }
  std::sort(reverse.begin(), reverse.end());
  return reverse;
}

// The first call builds all three tables, whichever page it asks for. They last as long as the
// program, so the returned reference stays valid.
const ReverseTable& Reverse(CodePage page) {
  static const ReverseTable cp437 = MakeReverse(kCp437);
  static const ReverseTable cp850 = MakeReverse(kCp850);
  static const ReverseTable cp1252 = MakeReverse(kCp1252);
  switch (page) {
    case CodePage::Cp437: return cp437;
    case CodePage::Cp850: return cp850;
    case CodePage::Cp1252: break;
  }
  return cp1252;
}

// Joins surrogate pairs and turns a half without its partner, also one cut off by the end of the
// units, into U+FFFD. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
void AppendUtf16(std::u32string& out, const char16_t* units, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                    (static_cast<char32_t>(units[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(kReplacement);
    } else {
      out.push_back(u);
    }
  }
}

}  // namespace

std::u32string DecodeHostText(std::string_view text) {
  std::u32string out;
  DecodeHostText(text, out);
  return out;
}

void DecodeHostText(std::string_view text, std::u32string& out) {
  out.clear();
  if (text.empty()) return;
  if (GsHostTextIsUtf8()) {
    for (size_t pos = 0; pos < text.size();) {
      char32_t cp = 0;
      pos += DecodeUtf8At(text, pos, &cp);
      out.push_back(cp);
    }
    return;
  }
  // An ANSI code page: the host's own conversion. A text too long for an int is decoded in
  // pieces cut on character boundaries.
  static std::u16string units;  // the engine runs on one thread
  while (!text.empty()) {
    const std::string_view piece = CutHostText(text, 1 << 20);
    // A piece has at most 1 << 20 bytes, so its length fits an int. Should the cut come back
    // empty, one byte is taken, so that the loop still moves on.
    const std::string_view part = piece.empty() ? text.substr(0, 1) : piece;
    const int length = static_cast<int>(part.size());
    // Without a buffer the call only tells how many units the part needs; the second call fills
    // them in.
    const int needed = GsHostTextToUtf16(part.data(), length, nullptr, 0);
    if (needed > 0) {
      units.resize(static_cast<size_t>(needed));
      const int got = GsHostTextToUtf16(part.data(), length,
                                        reinterpret_cast<uint16_t*>(units.data()), needed);
      AppendUtf16(out, units.data(), static_cast<size_t>(got > 0 ? got : 0));
    } else {
      // A part that cannot be converted gives one U+FFFD for each of its bytes.
      out.append(part.size(), kReplacement);
    }
    text.remove_prefix(part.size());
  }
}

// On a host that is not UTF-8 even plain ASCII gives false. An empty text gives true on a UTF-8
// host.
bool EncodesAsItStands(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return GsHostTextIsUtf8() != 0;
}

const char* CodePageName(CodePage page) {
  switch (page) {
    case CodePage::Cp437: return "437";
    case CodePage::Cp850: return "850";
    case CodePage::Cp1252: break;
  }
  return "1252";
}

size_t EncodeCodePage(std::u32string_view text, CodePage page, std::string& out,
                      char32_t* firstReplaced) {
  out.clear();
  out.reserve(text.size());
  const ReverseTable& reverse = Reverse(page);
  size_t replaced = 0;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // The search stops at the first entry not below cp, which may be another character or the end
    // of the table, so only an exact match counts.
    auto it = std::lower_bound(reverse.begin(), reverse.end(), cp,
                               [](const auto& entry, char32_t key) { return entry.first < key; });
    if (it != reverse.end() && it->first == cp) {
      out.push_back(static_cast<char>(it->second));
      continue;
    }
    // Later replacements only add to the count. When there are none, *firstReplaced keeps what the
    // caller put there.
    if (replaced++ == 0 && firstReplaced != nullptr) *firstReplaced = cp;
    out.push_back('?');
  }
  return replaced;
}

void EncodeUtf16(std::u32string_view text, std::u16string& out) {
  out.clear();
  out.reserve(text.size());
  for (char32_t cp : text) {
    // Surrogates and values past U+10FFFF have no valid UTF-16 form; replacing them here keeps the
    // units well formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp >= 0x10000) {
      // This leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, which gives 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
}

void EncodeUtf8(std::u32string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (char32_t cp : text) {
    // Replaced before the append, so AppendUtf8 is handed only code points that UTF-8 can encode.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    gsplatform::AppendUtf8(out, cp);
  }
}

// The result is a view into the caller's bytes, not a copy. It is empty when the first character
// alone is longer than maxBytes, a case DecodeHostText allows for.
std::string_view CutHostText(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Walk forward by characters (an ill-formed byte counts as a character of its own, as the
  // decoder reads it) and keep the last boundary that fits.
  const bool utf8 = GsHostTextIsUtf8() != 0;
  // The walk starts at the front because in a double-byte code page a trail byte can have the
  // value of a lead byte or of a plain character, so a boundary cannot be told from the middle.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = 1;
    if (utf8) {
      char32_t cp = 0;
      len = DecodeUtf8At(text, pos, &cp);
    } else if (GsHostTextIsLeadByte(static_cast<unsigned char>(text[pos])) &&
               pos + 1 < text.size()) {
      len = 2;
    }
    // For 'a' and a three-byte character with maxBytes 3, pos 1 plus 3 is 4, too many, and only
    // 'a' is kept.
    if (pos + len > maxBytes) break;
    pos += len;
  }
  return text.substr(0, pos);
}

}  // namespace tblw
