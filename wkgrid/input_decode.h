// The encoding of a worksheet file and its conversion into the UTF-8 the load reads: what a
// byte order mark or the host's setting says, the decoding of every other encoding through
// the platform's decoder, and the message for bytes that are no text of their encoding.
#ifndef GRIDSEND_WKGRID_INPUT_DECODE_H
#define GRIDSEND_WKGRID_INPUT_DECODE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "wkgrid/input_spool.h"

namespace wk {

struct InputEncoding {
  bool utf8 = true;          // read as it stands (and checked by the scan)
  std::string decoderName;   // otherwise: the name the platform's decoder is opened with
  std::string name;          // as reported: "UTF-8", "UTF-16LE", "UTF-16BE" or the name given
  std::size_t markBytes = 0; // a byte order mark before the text, not decoded
};

// The bytes that decide a byte order mark: the first four of the input.
inline constexpr std::size_t MarkBytes = 4;

// From the host's setting (null or "": none) and the input's first bytes. A byte order mark
// of UTF-8, UTF-16LE or UTF-16BE decides (unless the setting names UTF-32, whose mark starts
// like the UTF-16LE one); else the setting; else UTF-8. "utf-16" without a mark is
// little-endian. False with a message for an encoding the platform does not know.
bool ChooseEncoding(const char* setting, std::string_view head, InputEncoding& encoding,
                    std::string& error);

// The bytes head, then the rest of file (read from where it stands to its end), into spool:
// converted into UTF-8 past the byte order mark, or as they stand for UTF-8. False with a
// message giving the line and the byte offset (from 0, in the input) of the first byte that
// is no text of the encoding.
bool SpoolInput(std::string_view head, std::FILE* file, const InputEncoding& encoding,
                InputSpool& spool, std::string& error);

// "line L (byte B): not valid ENCODING" and a hint: the message for bytes that are no text of
// their encoding, the same from the scan (UTF-8) and from a conversion.
std::string NotValidText(uint64_t line, uint64_t offset, std::string_view encoding);

}  // namespace wk

#endif
