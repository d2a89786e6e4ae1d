// A streaming reader of delimited text (RFC 4180 quoting) that hands out one field at a time
// and keeps at most KeptBytes of any field, so a huge line costs no more memory than that.
// A quoted field keeps its line ends as written (CR LF, LF or a lone CR).
#ifndef GRIDSEND_WKGRID_DELIMITED_READER_H
#define GRIDSEND_WKGRID_DELIMITED_READER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wkgrid/wkgrid.h"

namespace wk {

// Where the bytes come from: a file read in blocks, or a buffer in memory. Rewind starts over.
class ByteSource {
 public:
  // A file read from where its stream stands, to its end or for at most limit bytes.
  static ByteSource FromFile(std::FILE* file, uint64_t limit = UINT64_MAX);
  static ByteSource FromMemory(const char* data, std::size_t size);

  // The next byte, or -1 at the end (or on a read error: see Failed).
  int Get() {
    if (pos_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(*pos_++);
  }
  int Peek() {
    if (pos_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(*pos_);
  }
  // The bytes read ahead and not yet taken, refilled when none are left; empty at the end.
  // Lets the reader take a run of plain bytes at once instead of byte by byte.
  std::string_view Buffered() {
    if (pos_ == end_ && !Refill()) return {};
    return {pos_, static_cast<std::size_t>(end_ - pos_)};
  }
  // Takes n bytes of Buffered().
  void Skip(std::size_t n) { pos_ += n; }
  // How many bytes have been taken: the input offset of the next byte.
  uint64_t Offset() const { return before_ + static_cast<uint64_t>(pos_ - start_); }
  bool Rewind();
  bool Failed() const { return failed_; }

 private:
  bool Refill();
  std::FILE* file_ = nullptr;
  std::vector<char> block_;
  const char* memory_ = nullptr;
  std::size_t memorySize_ = 0;
  const char* start_ = nullptr;  // of the bytes at hand
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  uint64_t before_ = 0;  // bytes taken before start_
  uint64_t left_ = UINT64_MAX;  // of a file: the bytes it may still read
  bool failed_ = false;
};

// The reader's messages after "line N: ", which the scan of a whole text (delimited_scan.h)
// gives for the same input too.
namespace reader_text {
inline constexpr const char* kCannotRead = "the file cannot be read";
inline constexpr const char* kUnclosedQuote = "a quoted field that begins here is not closed";
inline constexpr const char* kNulByte = "a NUL byte: this is not a text file";
}  // namespace reader_text

class DelimitedReader {
 public:
  // Bytes kept of one field: enough for the longest text of the worksheet (WK_MAX_TEXT_BYTES)
  // and one character more in any code page (a character takes at most four bytes of UTF-8
  // and gives at least one byte of host text), so that the caller can still cut the converted
  // field on a character boundary there and knows that it was longer.
  static constexpr std::size_t KeptBytes = 4 * (WK_MAX_TEXT_BYTES + 1);
  // Most fields are short: they go into a buffer of this size inside the reader, and only a
  // longer field makes the reader take KeptBytes of its own.
  static constexpr std::size_t InlineBytes = 1024;

  enum Result {
    FieldInRecord,  // a field, and more follow in its record
    LastField,      // the last field of its record
    EndOfInput,     // no more records
    Error,          // error() says what, with the line
  };

  DelimitedReader(ByteSource& source, char delimiter);
  // A reader that starts at the first byte of a record within the input, on the given line:
  // no byte order mark is looked for there.
  DelimitedReader(ByteSource& source, char delimiter, uint64_t line);

  Result Next();
  // The field just read: its bytes (at most KeptBytes of them), whether it was longer.
  std::string_view Field() const { return {Bytes(), fieldSize_}; }
  bool Truncated() const { return truncated_; }
  // The field was written in quotes, and nothing followed its closing quote. A field that goes
  // on after its closing quote ("x"y) is kept as written, quotes and all, and is not quoted.
  bool Quoted() const { return quoted_; }
  const std::string& ErrorText() const { return error_; }
  // Restarts at the first byte.
  bool Rewind();

 private:
  const char* Bytes() const { return large_ ? large_.get() : field_; }
  // Room for at least one more byte where there is any: false when KeptBytes are taken.
  bool Grow();
  void Keep(int c);
  void KeepRun(const char* bytes, std::size_t n);
  // The length of the run at the start of bytes that holds no byte marked in stops.
  static std::size_t PlainRun(std::string_view bytes, const bool* stops);
  // Keeps the bytes up to the next byte marked in stops, across blocks, and takes that byte:
  // its value, or -1 at the end of the input.
  int KeepRunThenGet(const bool* stops);
  Result Fail(std::string text, uint64_t line);
  Result EndField(int c);
  // The quoted field just read, as it was written: its quotes put back, each inner one doubled.
  void KeepAsWritten();

  ByteSource& source_;
  int delimiter_;  // as a byte read compares: 0 to 255
  // The bytes that end a run of plain field bytes, outside and inside quotes.
  bool stopsBare_[256] = {};
  bool stopsQuoted_[256] = {};
  char field_[InlineBytes];  // a fixed buffer: a field's bytes go in with one small copy
  std::unique_ptr<char[]> large_;  // KeptBytes, once a field has needed more than InlineBytes
  std::size_t capacity_ = InlineBytes;  // of the buffer in use
  std::size_t fieldSize_ = 0;
  bool truncated_ = false;
  bool quoted_ = false;
  bool atRecordStart_ = true;
  bool atInputStart_ = true;
  uint64_t line_ = 1;  // the line being read, from 1
  std::string error_;
};

}  // namespace wk

#endif
