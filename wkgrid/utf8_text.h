// UTF-8 texts as the worksheet library keeps them: valid UTF-8, at most 32,767 bytes.
#ifndef GRIDSEND_WKGRID_UTF8_TEXT_H
#define GRIDSEND_WKGRID_UTF8_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "wkgrid/wkgrid.h"

namespace wk {

// Every text handed out fits a buffer of WK_MAX_TEXT_BYTES + 1 bytes with its NUL.
inline constexpr std::size_t MaxTextBytes = WK_MAX_TEXT_BYTES;

// Replaces each invalid UTF-8 sequence (stray continuation bytes, truncated or overlong
// sequences, surrogates, code points above U+10FFFF) by U+FFFD, and a NUL byte by U+FFFD too,
// so that a text never ends early in a C string. Appends the result to out.
void AppendSanitisedUtf8(std::string_view in, std::string& out);

// The length of the longest prefix of text, at most limit bytes, that ends on a character
// boundary. text must be valid UTF-8.
std::size_t CutOnCharBoundary(std::string_view text, std::size_t limit = MaxTextBytes);

// Sanitised and cut: the form in which every text is stored. *cut (when given) tells whether
// the text was longer than MaxTextBytes and lost its end.
std::string StoredText(std::string_view in, bool* cut = nullptr);

}  // namespace wk

#endif
