// BIFF8 unicode strings. A string is stored compressed (one byte per character, the low byte of
// each UTF-16 code unit) when every character is at most U+00FF, else as UTF-16LE; its
// character count is the number of UTF-16 code units either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/biff/record.h"

namespace tblw::biff {

// The flags byte of a string: bit 0 set for UTF-16 characters.
inline constexpr uint8_t kStringHighByte = 0x01;

struct BiffText {
  size_t units = 0;    // UTF-16 code units: the string's character count
  bool wide = false;   // UTF-16LE characters (else one byte each)
  std::string bytes;   // the characters as stored: units bytes, or 2 * units when wide

  size_t unitSize() const { return wide ? 2 : 1; }
};

// Encodes code points as a BIFF8 string, reusing out's storage.
void EncodeBiffText(std::u32string_view text, BiffText& out);

// ShortXLUnicodeString: u8 count, flags, characters (font and sheet names; at most 255 units).
void PutShortXLUnicodeString(Bytes& out, const BiffText& text);
// XLUnicodeString: u16 count, flags, characters (number format texts).
void PutXLUnicodeString(Bytes& out, const BiffText& text);

}  // namespace tblw::biff
