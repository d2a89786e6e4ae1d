#include "wkgrid/utf8_text.h"

#include <cstdint>

namespace wk {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of s, or 0 when it is invalid
// (RFC 3629: no overlongs, no surrogates, nothing above U+10FFFF).
std::size_t ValidSequenceLength(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  uint8_t c = b(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

void AppendSanitisedUtf8(std::string_view in, std::string& out) {
  std::size_t i = 0;
  while (i < in.size()) {
    // Plain ASCII runs are the common case: copy them whole.
    std::size_t j = i;
    while (j < in.size() && static_cast<uint8_t>(in[j]) < 0x80 && in[j] != '\0') ++j;
    out.append(in.substr(i, j - i));
    i = j;
    if (i >= in.size()) break;
    std::size_t n = in[i] == '\0' ? 0 : ValidSequenceLength(in.substr(i));
    if (n == 0) {
      out.append(Replacement);
      ++i;
    } else {
      out.append(in.substr(i, n));
      i += n;
    }
  }
}

std::size_t CutOnCharBoundary(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t n = limit;
  // Step back over continuation bytes to the start of the character that crosses the limit.
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

std::string StoredText(std::string_view in, bool* cut) {
  // Every input byte gives at least one output byte, and a sequence that starts within the
  // first MaxTextBytes bytes ends within 4 bytes past them: so that prefix decides the stored
  // text, and whether it was cut.
  if (in.size() > MaxTextBytes + 4) in = in.substr(0, MaxTextBytes + 4);
  std::string out;
  out.reserve(in.size() < MaxTextBytes ? in.size() : MaxTextBytes + 4);
  AppendSanitisedUtf8(in, out);
  if (cut != nullptr) *cut = out.size() > MaxTextBytes;
  out.resize(CutOnCharBoundary(out));
  return out;
}

}  // namespace wk
