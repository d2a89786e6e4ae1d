/*
 * Splits delimited text into fields in a single forward pass, with one byte of lookahead. A byte
 * source exposes a window of bytes, which it refills from a file in blocks or sets once over a
 * caller's buffer. Next pulls runs of plain bytes from that window into the field buffer and acts
 * only on the bytes that stop a run. The field buffer is reused, so a field's view must be used
 * before the following Next or Rewind.
 */
#include "wkgrid/delimited_reader.h"

#include <cstring>

namespace wk {

namespace {
constexpr std::size_t BlockBytes = 1 << 16;
}

ByteSource ByteSource::FromFile(std::FILE* file, uint64_t limit) {
  ByteSource s;
  s.file_ = file;
  s.left_ = limit;
  s.block_.resize(BlockBytes);
  return s;
}

// The bytes are not copied, so data must outlive the source. With file_ left null, Refill returns
// false once the window is used up.
ByteSource ByteSource::FromMemory(const char* data, std::size_t size) {
  ByteSource s;
  s.memory_ = data;
  s.memorySize_ = size;
  s.start_ = s.pos_ = data;
  s.end_ = data + size;
  return s;
}

bool ByteSource::Refill() {
  if (file_ == nullptr || failed_ || left_ == 0) return false;
  const std::size_t want =
      left_ < block_.size() ? static_cast<std::size_t>(left_) : block_.size();
  std::size_t n = std::fread(block_.data(), 1, want, file_);
  if (n == 0) {
    if (std::ferror(file_)) failed_ = true;
    return false;
  }
  // UINT64_MAX means no limit, so it is not counted down.
  if (left_ != UINT64_MAX) left_ -= n;
  // Must run before the window moves: it adds the length of the block just used up, which keeps
  // Offset continuous. The first refill adds 0, the second adds the first block's length, such as
  // 65536.
  before_ += static_cast<uint64_t>(end_ - start_);
  start_ = pos_ = block_.data();
  end_ = pos_ + n;
  return true;
}

bool ByteSource::Rewind() {
  before_ = 0;
  if (file_ == nullptr) {
    start_ = pos_ = memory_;
    end_ = memory_ + memorySize_;
    return true;
  }
  // An empty window forces the next read through Refill, so no bytes from before the seek are
  // handed out.
  start_ = pos_ = end_ = nullptr;
  failed_ = false;
  return std::fseek(file_, 0, SEEK_SET) == 0;
}

DelimitedReader::DelimitedReader(ByteSource& source, char delimiter)
    : source_(source), delimiter_(static_cast<unsigned char>(delimiter)) {
  // The delimiter stops a run only outside quotes; inside them it is plain text. A quote stops a
  // run only inside quotes, so one in the middle of a bare field is kept like any other byte.
  for (unsigned char c : {static_cast<unsigned char>(delimiter), static_cast<unsigned char>('\n'),
                          static_cast<unsigned char>('\r'), static_cast<unsigned char>('\0')})
    stopsBare_[c] = true;
  for (unsigned char c : {'"', '\n', '\r', '\0'}) stopsQuoted_[c] = true;
}

DelimitedReader::DelimitedReader(ByteSource& source, char delimiter, uint64_t line)
    : DelimitedReader(source, delimiter) {
  atInputStart_ = false;
  line_ = line;
}

bool DelimitedReader::Rewind() {
  fieldSize_ = 0;
  truncated_ = false;
  atRecordStart_ = true;
  atInputStart_ = true;
  line_ = 1;
  error_.clear();
  return source_.Rewind();
}

bool DelimitedReader::Grow() {
  // Once allocated, the large buffer stays for later fields, so the copy below happens at most
  // once per reader.
  if (large_) return fieldSize_ < capacity_;
  large_ = std::make_unique_for_overwrite<char[]>(KeptBytes);
  std::memcpy(large_.get(), field_, fieldSize_);
  capacity_ = KeptBytes;
  return true;
}

void DelimitedReader::Keep(int c) {
  if (fieldSize_ < capacity_ || Grow())
    (large_ ? large_.get() : field_)[fieldSize_++] = static_cast<char>(c);
  else
    truncated_ = true;
}

void DelimitedReader::KeepRun(const char* bytes, std::size_t n) {
  if (n > capacity_ - fieldSize_) Grow();
  // Measured again because Grow may have raised capacity_. With 1000 bytes held and 100 coming,
  // the inline buffer has room for 24, so the field moves to the large one first.
  const std::size_t room = capacity_ - fieldSize_;
  if (n > room) {
    truncated_ = true;
    n = room;
  }
  if (n != 0) std::memcpy((large_ ? large_.get() : field_) + fieldSize_, bytes, n);
  fieldSize_ += n;
}

std::size_t DelimitedReader::PlainRun(std::string_view bytes, const bool* stops) {
  std::size_t i = 0;
  while (i < bytes.size() && !stops[static_cast<unsigned char>(bytes[i])]) ++i;
  return i;
}

int DelimitedReader::KeepRunThenGet(const bool* stops) {
  for (;;) {
    const std::string_view ahead = source_.Buffered();
    const std::size_t run = PlainRun(ahead, stops);
    KeepRun(ahead.data(), run);
    source_.Skip(run);
    // A run shorter than the window means a stop byte is next; an empty run means a stop byte or
    // the end. Only a window that was plain throughout needs another round.
    if (run == 0 || run != ahead.size()) return source_.Get();
  }
}

DelimitedReader::Result DelimitedReader::Fail(std::string text, uint64_t line) {
  error_ = "line " + std::to_string(line) + ": " + std::move(text);
  return Error;
}

// c ended a field: a delimiter, a line end or the end of the input (-1).
DelimitedReader::Result DelimitedReader::EndField(int c) {
  // Tested before the line ends, so a delimiter that is itself a line end separates fields. The -1
  // of the end never matches, as delimiter_ is 0 to 255.
  if (c == delimiter_) {
    atRecordStart_ = false;
    return FieldInRecord;
  }
  // Taking the LF here makes CR LF one line end, counted once below.
  if (c == '\r' && source_.Peek() == '\n') source_.Get();
  if (c == '\r' || c == '\n') ++line_;
  atRecordStart_ = true;
  return LastField;
}

void DelimitedReader::KeepAsWritten() {
  // A copy is needed because Keep writes over the same buffer. For "a""b"c the buffer holds a"b,
  // which becomes "a""b" again before Next appends the c.
  const std::string inner(Field());
  fieldSize_ = 0;
  Keep('"');
  for (const char c : inner) {
    Keep(c);
    if (c == '"') Keep('"');
  }
  Keep('"');
}

DelimitedReader::Result DelimitedReader::Next() {
  fieldSize_ = 0;
  truncated_ = false;
  quoted_ = false;
  if (atInputStart_) {
    atInputStart_ = false;
    // A UTF-8 byte order mark is no part of the first field.
    if (source_.Peek() == 0xEF) {
      source_.Get();
      if (source_.Peek() == 0xBB) {
        source_.Get();
        if (source_.Peek() == 0xBF) {
          source_.Get();
        } else {
          // Only one byte can be peeked, so the bytes of an incomplete mark are already taken and
          // must be put into the field by hand.
          Keep(0xEF);
          Keep(0xBB);
        }
      } else {
        Keep(0xEF);
      }
    }
  }
  int c = source_.Peek();
  if (c < 0 && fieldSize_ == 0) {
    if (source_.Failed()) return Fail(reader_text::kCannotRead, line_);
    // After a delimiter the record still owes its last, empty field.
    if (atRecordStart_) return EndOfInput;
    // For the input a, the first call gives a, the second this empty last field, and the third
    // EndOfInput.
    atRecordStart_ = true;
    return LastField;
  }
  // A quote opens a quoted field only as its first byte; after kept bytes of a partial mark it is
  // ordinary text.
  if (c == '"' && fieldSize_ == 0) {
    source_.Get();
    // Kept because line_ moves on inside the quotes, while an unclosed quote is reported where it
    // opened.
    uint64_t opened = line_;
    for (;;) {
      c = KeepRunThenGet(stopsQuoted_);
      if (c < 0) {
        if (source_.Failed()) return Fail(reader_text::kCannotRead, line_);
        return Fail(reader_text::kUnclosedQuote, opened);
      }
      if (c == 0) return Fail(reader_text::kNulByte, line_);
      if (c == '"') {
        if (source_.Peek() == '"') {
          source_.Get();
          Keep('"');
          continue;
        }
        break;
      }
      // CR LF inside quotes counts once, at its LF; a CR counts by itself only when no LF follows.
      // Both bytes are still kept.
      if (c == '\n') ++line_;
      else if (c == '\r' && source_.Peek() != '\n') ++line_;
      Keep(c);
    }
    // Anything after the closing quote up to the delimiter makes the field one written as it
    // stands: its quotes are part of it.
    c = source_.Peek();
    // The byte is only peeked, so the loop below takes it and ends the field, or goes on appending
    // to the rewritten text.
    quoted_ = c < 0 || c == delimiter_ || c == '\n' || c == '\r';
    if (!quoted_) KeepAsWritten();
  }
  for (;;) {
    c = KeepRunThenGet(stopsBare_);
    if (c < 0) {
      if (source_.Failed()) return Fail(reader_text::kCannotRead, line_);
      return EndField(c);
    }
    if (c == delimiter_ || c == '\n' || c == '\r') return EndField(c);
    if (c == 0) return Fail(reader_text::kNulByte, line_);
    Keep(c);
  }
}

}  // namespace wk
