// Host text in and code-page text out. Texts reach the engine in the host's encoding
// (UTF-8 on POSIX, the ANSI code page on Win32); each writer re-encodes them for its format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tblw {

// Code points of a host text. Bytes that do not decode become U+FFFD.
std::u32string DecodeHostText(std::string_view text);
// Reuses out's storage (no allocation once it is large enough).
void DecodeHostText(std::string_view text, std::u32string& out);

enum class CodePage { Cp437, Cp850, Cp1252 };

// The code page's number, for messages: "437", "850", "1252".
const char* CodePageName(CodePage page);

// One byte per code point; a code point the code page cannot hold becomes '?'. Returns how
// many did, and the first of them in *firstReplaced (when given and there was one).
size_t EncodeCodePage(std::u32string_view text, CodePage page, std::string& out,
                      char32_t* firstReplaced = nullptr);
// True when text is plain ASCII on a UTF-8 host: then decoding it and encoding it in any of the
// DOS code pages, or as 8-bit BIFF text, gives the same bytes, and a writer may take it as it
// stands.
bool EncodesAsItStands(std::string_view text);
// UTF-16LE code units, surrogate pairs above U+FFFF.
void EncodeUtf16(std::u32string_view text, std::u16string& out);
// UTF-8 bytes.
void EncodeUtf8(std::u32string_view text, std::string& out);

// The longest prefix of a host text of at most maxBytes bytes that ends on a character
// boundary (never splits a UTF-8 sequence on POSIX).
std::string_view CutHostText(std::string_view text, size_t maxBytes);

}  // namespace tblw
