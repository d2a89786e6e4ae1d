/*
 * Replaces _xHHHH_ escapes by their UTF-8 in one pass, building a second string that is swapped in
 * at the end. What has been decoded is not scanned again, so an underscore that came from an
 * escape cannot start another.
 */
#include "wkgrid/spreadsheet/xlsx_escapes.h"

#include <cstdint>

#include "platform/utf8_append.h"

namespace wk {
namespace {

constexpr std::size_t EscapeBytes = 7;  // _xHHHH_

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The unit of the escape at text[at], or -1 when none starts there.
int32_t EscapeAt(const std::string& text, std::size_t at) {
  // The length is tested first, which keeps the fixed offsets in range even when at is the end of
  // the text, as it can be when a low surrogate is looked for.
  if (at + EscapeBytes > text.size() || text[at] != '_' || text[at + 1] != 'x' ||
      text[at + 6] != '_')
    return -1;
  int32_t unit = 0;
  for (std::size_t i = 2; i < 6; ++i) {
    const int d = HexDigit(text[at + i]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

}  // namespace

void DecodeXlsxEscapes(std::string& text) {
  std::size_t at = text.find("_x");
  if (at == std::string::npos) return;
  std::string out(text, 0, at);
  while (at < text.size()) {
    const int32_t unit = EscapeAt(text, at);
    // Copies up to the next underscore, where an escape may start: _x00_x0041_ gives _x00 and then
    // A.
    if (unit <= 0 || (unit >= 0xDC00 && unit < 0xE000)) {
      const std::size_t next = text.find('_', at + 1);
      const std::size_t end = next == std::string::npos ? text.size() : next;
      out.append(text, at, end - at);
      at = end;
      continue;
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
      const int32_t low = EscapeAt(text, at + EscapeBytes);
      if (low < 0xDC00 || low >= 0xE000) {
        // Only this escape is passed over; the one after it is judged by itself.
        out.append(text, at, EscapeBytes);  // a lone surrogate, as written
        at += EscapeBytes;
        continue;
      }
      gsplatform::AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                          (static_cast<uint32_t>(low) - 0xDC00));
      at += 2 * EscapeBytes;
      continue;
    }
    gsplatform::AppendUtf8(out, static_cast<uint32_t>(unit));
    at += EscapeBytes;
  }
  text.swap(out);
}

}  // namespace wk
