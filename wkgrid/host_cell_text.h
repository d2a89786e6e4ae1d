// Texts as the worksheet library stores and hands them out: host text (UTF-8 on POSIX, the
// ANSI code page on Win32) of at most MaxTextBytes (32,767) bytes, cut on a host character
// boundary.
#ifndef GRIDSEND_WKGRID_HOST_CELL_TEXT_H
#define GRIDSEND_WKGRID_HOST_CELL_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "wkgrid/utf8_text.h"

namespace wk {

// The length of the longest prefix of a host text, at most limit bytes, that ends on a
// character boundary: no UTF-8 sequence and no double-byte character is split.
std::size_t CutHostOnCharBoundary(std::string_view text, std::size_t limit = MaxTextBytes);

// A text a host hands over, as stored: on a UTF-8 host sanitised (StoredText); in an ANSI code
// page taken as its bytes. Cut to MaxTextBytes either way; *cut (when given) tells whether it
// was.
std::string StoredHostText(std::string_view host, bool* cut = nullptr);

// A field of a worksheet file, which is UTF-8 on every host, as stored: sanitised, converted
// into host text, and cut to MaxTextBytes of host text; *cut (when given) tells whether it was.
std::string StoredFileText(std::string_view utf8, bool* cut = nullptr);

}  // namespace wk

#endif
