// The escapes of an xlsx text: a character the XML cannot carry (a carriage return kept as
// such, a control character) is written _xHHHH_, one UTF-16 unit in four hex digits, and an
// underscore that would start one is written _x005F_.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_XLSX_ESCAPES_H
#define GRIDSEND_WKGRID_SPREADSHEET_XLSX_ESCAPES_H

#include <cstddef>
#include <string>

namespace wk {

// A text gathered to this many bytes decodes to more than limit bytes whenever it was longer:
// an escape is at most seven bytes for each byte it decodes to.
inline constexpr std::size_t EscapedBytesFor(std::size_t limit) { return 7 * limit; }

// Decodes the escapes of text in place, left to right, so that _x005F_x0041_ is _x0041_. A
// surrogate pair in two escapes is one character; a lone surrogate or _x0000_, which no cell
// text holds, stays as written.
void DecodeXlsxEscapes(std::string& text);

}  // namespace wk

#endif
