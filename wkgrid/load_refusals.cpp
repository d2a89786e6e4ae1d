/*
 * Makes message text printable on one line and copies it into a caller's fixed buffer, cut to fit
 * and NUL-terminated.
 */
#include "wkgrid/load_refusals.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "wkgrid/host_cell_text.h"

namespace wk {

void PutError(char* error, int32_t size, const std::string& text) {
  if (error == nullptr || size < 1) return;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  n = CutHostOnCharBoundary(text, n);  // the path is host text
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

std::string OnOneLine(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned value keeps bytes from 0x80 up, as in UTF-8 text, out of the control range; a
    // line feed becomes \x0a.
    if (u >= 0x20 && u != 0x7f) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += hex[u >> 4];
    shown += hex[u & 15];
  }
  return shown;
}

}  // namespace wk
