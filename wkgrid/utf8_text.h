// UTF-8 texts as the worksheet library keeps them: valid UTF-8, at most 255 bytes.
#ifndef GRIDSEND_WKGRID_UTF8_TEXT_H
#define GRIDSEND_WKGRID_UTF8_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace wk {

// Every text handed out fits a 256-byte buffer with its NUL.
inline constexpr std::size_t MaxTextBytes = 255;

// Replaces each invalid UTF-8 sequence (stray continuation bytes, truncated or overlong
// sequences, surrogates, code points above U+10FFFF) by U+FFFD, and a NUL byte by U+FFFD too,
// so that a text never ends early in a C string. Appends the result to out.
void AppendSanitisedUtf8(std::string_view in, std::string& out);

// The length of the longest prefix of text, at most limit bytes, that ends on a character
// boundary. text must be valid UTF-8.
std::size_t CutOnCharBoundary(std::string_view text, std::size_t limit = MaxTextBytes);

// Sanitised and cut: the form in which every text is stored.
std::string StoredText(std::string_view in);

}  // namespace wk

#endif
