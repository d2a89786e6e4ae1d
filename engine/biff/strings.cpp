// BIFF8 unicode strings.
#include "engine/biff/strings.h"

#include <algorithm>
#include <cassert>

#include "engine/core/text_codec.h"

namespace tblw::biff {

// One character above U+00FF makes the whole string wide. U+00E9 alone is stored as the byte E9,
// U+20AC as AC 20, and U+1F600 as a surrogate pair: 2 units, 4 bytes. Empty text comes out narrow
// with 0 units.
void EncodeBiffText(std::u32string_view text, BiffText& out) {
  out.wide = std::any_of(text.begin(), text.end(), [](char32_t c) { return c > 0xFF; });
  out.bytes.clear();
  if (!out.wide) {
    out.bytes.reserve(text.size());
    for (char32_t c : text) out.bytes.push_back(static_cast<char>(static_cast<uint8_t>(c)));
    out.units = text.size();
    return;
  }
  std::u16string units;
  EncodeUtf16(text, units);
  out.bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    out.bytes.push_back(static_cast<char>(static_cast<uint8_t>(u)));
    out.bytes.push_back(static_cast<char>(static_cast<uint8_t>(u >> 8)));
  }
  out.units = units.size();
}

// The count is a single byte, so text.units must not exceed 255.
void PutShortXLUnicodeString(Bytes& out, const BiffText& text) {
  assert(text.units <= 0xFF);
  le::PutU8(out, static_cast<uint8_t>(text.units));
  le::PutU8(out, text.wide ? kStringHighByte : 0);
  le::PutBytes(out, text.bytes.data(), text.bytes.size());
}

// Differs from the short form only in its two-byte count: "yyyy-mm-dd" takes 3 + 10 = 13 bytes
// here.
void PutXLUnicodeString(Bytes& out, const BiffText& text) {
  assert(text.units <= 0xFFFF);
  le::PutU16(out, static_cast<uint16_t>(text.units));
  le::PutU8(out, text.wide ? kStringHighByte : 0);
  le::PutBytes(out, text.bytes.data(), text.bytes.size());
}

}  // namespace tblw::biff
