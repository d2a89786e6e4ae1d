// Hex strings for byte-level comparisons: "0E 00 0D 00 ..." (spaces ignored).
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lotus_test {

inline std::string Hex(const uint8_t* data, size_t size) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    if (i) out += ' ';
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0xF];
  }
  return out;
}
inline std::string Hex(const std::vector<uint8_t>& b) { return Hex(b.data(), b.size()); }
inline std::string Hex(std::string_view s) {
  return Hex(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Normalises a hand-written hex string to the form Hex() prints.
inline std::string Norm(std::string_view hex) {
  std::string compact;
  for (char c : hex) {
    if (!std::isspace(static_cast<unsigned char>(c))) {
      compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  std::string out;
  for (size_t i = 0; i < compact.size(); i += 2) {
    if (i) out += ' ';
    out += compact.substr(i, 2);
  }
  return out;
}

}  // namespace lotus_test
