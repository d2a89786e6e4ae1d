#include "wkgrid/input_decode.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/text_encoding.h"
#include "wkgrid/delimited_reader.h"

namespace wk {
namespace {

// Raw bytes read at a time, and the room their UTF-8 gets per call of the decoder.
constexpr std::size_t ReadBytes = std::size_t{1} << 16;
constexpr std::size_t DecodedBytes = std::size_t{1} << 18;

struct CloseDecoder {
  void operator()(GsTextDecoder* d) const { GsCloseTextDecoder(d); }
};
using Decoder = std::unique_ptr<GsTextDecoder, CloseDecoder>;

// A name as compared: ASCII lower case, without '-' and '_' ("UTF_8" and "utf8" are "utf8").
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return folded;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Counts the lines of decoded text as the reader does: a LF, a CR or a CRLF ends one.
class LineCount {
 public:
  void Take(std::string_view text) {
    for (char c : text) {
      if (c == '\r' || (c == '\n' && !afterCr_)) ++line_;
      afterCr_ = c == '\r';
    }
  }
  // The line of the next byte.
  uint64_t Line() const { return line_; }

 private:
  uint64_t line_ = 1;
  bool afterCr_ = false;
};

// Reads the head, then the file, in blocks appended to buffer after the bytes it holds.
class RawReader {
 public:
  RawReader(std::string_view head, std::FILE* file) : head_(head), file_(file) {}
  // Appends up to ReadBytes; false at the end, or on a read error (Failed()).
  bool More(std::vector<char>& buffer) {
    if (!head_.empty()) {
      buffer.insert(buffer.end(), head_.begin(), head_.end());
      head_ = {};
      return true;
    }
    const std::size_t had = buffer.size();
    buffer.resize(had + ReadBytes);
    const std::size_t n = std::fread(buffer.data() + had, 1, ReadBytes, file_);
    buffer.resize(had + n);
    if (n == 0) failed_ = std::ferror(file_) != 0;
    return n != 0;
  }
  bool Failed() const { return failed_; }

 private:
  std::string_view head_;
  std::FILE* file_;
  bool failed_ = false;
};

bool Decode(RawReader& raw, const InputEncoding& encoding, InputSpool& spool,
            std::string& error) {
  Decoder decoder(GsOpenTextDecoder(encoding.decoderName.c_str()));
  if (decoder == nullptr) {
    error = "the encoding " + encoding.name + " cannot be read here";
    return false;
  }
  std::vector<char> in;
  std::vector<char> out(DecodedBytes);
  uint64_t inOffset = 0;  // of in[0] in the input
  std::size_t skip = encoding.markBytes;
  LineCount lines;
  bool more = true;
  while (more) {
    more = raw.More(in);
    if (raw.Failed()) {
      error = reader_text::kCannotRead;
      return false;
    }
    std::size_t at = 0;
    if (skip != 0) {
      at = std::min(skip, in.size());
      skip -= at;
    }
    while (at < in.size()) {
      std::size_t consumed = 0, produced = 0;
      const int r = GsDecodeText(decoder.get(), in.data() + at, in.size() - at, &consumed,
                                 out.data(), out.size(), &produced);
      const std::string_view text(out.data(), produced);
      lines.Take(text);
      if (!spool.Append(text, error)) return false;
      at += consumed;
      // Bytes left at the very end that start no whole character are as bad as any other.
      if (r == GS_DECODE_INVALID || (r == GS_DECODE_INCOMPLETE && !more)) {
        error = NotValidText(lines.Line(), inOffset + at, encoding.name);
        return false;
      }
      if (r == GS_DECODE_INCOMPLETE) break;  // the rest of a character comes with the next block
      if (consumed == 0 && produced == 0) break;
    }
    if (!more && at < in.size()) {
      error = NotValidText(lines.Line(), inOffset + at, encoding.name);
      return false;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    inOffset += at;
  }
  return true;
}

bool Copy(RawReader& raw, InputSpool& spool, std::string& error) {
  std::vector<char> block;
  while (raw.More(block)) {
    if (!spool.Append(std::string_view(block.data(), block.size()), error)) return false;
    block.clear();
  }
  if (raw.Failed()) {
    error = reader_text::kCannotRead;
    return false;
  }
  return true;
}

}  // namespace

bool ChooseEncoding(const char* setting, std::string_view head, InputEncoding& encoding,
                    std::string& error) {
  encoding = InputEncoding{};
  const std::string given = setting != nullptr ? setting : "";
  const std::string folded = Folded(given);
  const bool utf32 = StartsWith(folded, "utf32") || StartsWith(folded, "ucs4");
  auto utf16 = [&](bool bigEndian, std::size_t mark) {
    encoding.utf8 = false;
    encoding.decoderName = encoding.name = bigEndian ? "UTF-16BE" : "UTF-16LE";
    encoding.markBytes = mark;
    return true;
  };
  if (StartsWith(head, "\xEF\xBB\xBF")) {
    encoding.name = "UTF-8";  // the reader and the scan pass over the mark
    return true;
  }
  if (!utf32 && StartsWith(head, "\xFF\xFE")) return utf16(false, 2);
  if (!utf32 && StartsWith(head, "\xFE\xFF")) return utf16(true, 2);
  if (folded.empty() || folded == "utf8" || folded == "cp65001") {
    encoding.name = "UTF-8";
    return true;
  }
  if (folded == "utf16" || folded == "utf16le") return utf16(false, 0);
  if (folded == "utf16be") return utf16(true, 0);
  Decoder known(GsOpenTextDecoder(given.c_str()));
  if (known == nullptr) {
    error = "unknown encoding '" + given +
            "'; give one the system knows, such as cp1252, latin1, cp850 or utf-16";
    return false;
  }
  encoding.utf8 = false;
  encoding.decoderName = given;
  // Cut to fit the report's 31 bytes; the names the decoder takes are ASCII.
  encoding.name = given.substr(0, 31);
  return true;
}

bool SpoolInput(std::string_view head, std::FILE* file, const InputEncoding& encoding,
                InputSpool& spool, std::string& error) {
  RawReader raw(head, file);
  if (!(encoding.utf8 ? Copy(raw, spool, error) : Decode(raw, encoding, spool, error)))
    return false;
  return spool.Finish(error);
}

std::string NotValidText(uint64_t line, uint64_t offset, std::string_view encoding) {
  std::string text = "line " + std::to_string(line) + " (byte " + std::to_string(offset) +
                     "): not valid " + std::string(encoding);
  if (encoding == "UTF-8")
    return text + "; give --encoding (cp1252, latin1, ...) if the file is in another encoding";
  return text + "; give --encoding with the encoding the file is in";
}

}  // namespace wk
