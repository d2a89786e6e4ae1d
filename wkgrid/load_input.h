// What a load reads from: a file, of which any range can be read again on a stream of its own
// (so that parts of it are read at the same time), or bytes in memory.
#ifndef GRIDSEND_WKGRID_LOAD_INPUT_H
#define GRIDSEND_WKGRID_LOAD_INPUT_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "wkgrid/delimited_reader.h"

namespace wk {

// A stream of a range's own, closed with it.
class OwnStream {
 public:
  OwnStream() = default;
  OwnStream(const OwnStream&) = delete;
  OwnStream& operator=(const OwnStream&) = delete;
  ~OwnStream() { Close(); }
  void Reset(std::FILE* file) {
    Close();
    file_ = file;
  }

 private:
  void Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  std::FILE* file_ = nullptr;
};

class LoadInput {
 public:
  // path names the file file is open on, at its start.
  static LoadInput File(const char* path, std::FILE* file);
  static LoadInput Memory(const char* data, std::size_t size);

  // The source the whole input is read from in turn.
  ByteSource Main() const;
  // The input's size when it is known (a regular file the C library can measure), else none.
  std::optional<uint64_t> Size() const { return size_; }
  // A source over [offset, offset + length) (length UINT64_MAX: to the end), reading a file
  // on a stream of its own. False when that range cannot be read that way; the main source
  // then still reads everything.
  bool Range(uint64_t offset, uint64_t length, ByteSource& source, OwnStream& own) const;
  // Up to n bytes from the start, for a look at the input before the load; the main source
  // stands at the start again afterwards. whole: the input ends within them.
  std::string Head(std::size_t n, bool& whole) const;

 private:
  const char* path_ = nullptr;
  std::FILE* file_ = nullptr;
  const char* data_ = nullptr;
  std::size_t dataSize_ = 0;
  std::optional<uint64_t> size_;
};

}  // namespace wk

#endif
