// One code point appended to a UTF-8 text: for the few places that build UTF-8 from code
// points or UTF-16 units themselves. C++ alone, inline, so any library may use it.
#ifndef GRIDSEND_PLATFORM_UTF8_APPEND_H
#define GRIDSEND_PLATFORM_UTF8_APPEND_H

#include <cstdint>
#include <string>

namespace gsplatform {

// c must be a code point (at most U+10FFFF); a surrogate is the caller's to refuse.
inline void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace gsplatform

#endif
