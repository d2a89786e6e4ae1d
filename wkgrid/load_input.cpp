/*
 * Gives a load one view of its input, an open file or bytes in memory. A file's range gets a
 * freshly opened stream, so parts read at once share no file position. Only bare pointers to path,
 * stream or bytes are kept, so their owner must outlive the object.
 */
#include "wkgrid/load_input.h"

#include <algorithm>
#include <limits>

namespace wk {
namespace {

// Offsets the C library's seek takes (a long: 32 bits on some systems).
bool Seekable(uint64_t offset) {
  // With a 32-bit long, offset 3000000000 exceeds 2147483647 and is refused before Range's cast
  // could change it.
  return offset <= static_cast<uint64_t>(std::numeric_limits<long>::max());
}

}  // namespace

LoadInput LoadInput::File(const char* path, std::FILE* file) {
  LoadInput in;
  in.path_ = path;
  in.file_ = file;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end >= 0) in.size_ = static_cast<uint64_t>(end);
  }
  // Measuring left the stream at its end; a size is kept only if it can return to the start.
  if (std::fseek(file, 0, SEEK_SET) != 0) in.size_.reset();
  return in;
}

LoadInput LoadInput::Memory(const char* data, std::size_t size) {
  LoadInput in;
  in.data_ = data;
  in.dataSize_ = size;
  in.size_ = size;
  return in;
}

ByteSource LoadInput::Main() const {
  return file_ != nullptr ? ByteSource::FromFile(file_) : ByteSource::FromMemory(data_, dataSize_);
}

bool LoadInput::Range(uint64_t offset, uint64_t length, ByteSource& source,
                      OwnStream& own) const {
  if (file_ == nullptr) {
    if (offset > dataSize_) return false;
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t left = dataSize_ - at;
    // Clamped before the cast, so UINT64_MAX survives a 32-bit size_t: offset 90 of 100 bytes
    // gives 10.
    source = ByteSource::FromMemory(data_ + at, length < left ? static_cast<std::size_t>(length)
                                                               : left);
    return true;
  }
  if (!Seekable(offset)) return false;
  std::FILE* file = std::fopen(path_, "rb");
  if (file == nullptr) return false;
  // Owned before the seek, so a failed seek still closes it.
  own.Reset(file);
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  source = ByteSource::FromFile(file, length);
  return true;
}

std::string LoadInput::Head(std::size_t n, bool& whole) const {
  std::string head;
  ByteSource source = ByteSource::FromMemory(nullptr, 0);
  OwnStream own;
  const bool ownRange = Range(0, n, source, own);
  if (!ownRange) {
    source = Main();
    if (!source.Rewind()) {
      whole = false;
      return head;
    }
  }
  while (head.size() < n) {
    const std::string_view ahead = source.Buffered();
    if (ahead.empty()) break;
    const std::size_t take = std::min(ahead.size(), n - head.size());
    head.append(ahead.data(), take);
    source.Skip(take);
  }
  // Exactly n bytes read proves no end; only a known size of at most n does.
  whole = head.size() < n || (size_ && *size_ <= n);
  if (!ownRange) source.Rewind();
  return head;
}

}  // namespace wk
