// The bytes of a worksheet's texts. Grows as a vector does, but leaves the bytes it adds as
// they come instead of zeroing them: every byte a text offset names is written before it is
// read, and a large arena is then first touched by the threads that fill it.
#ifndef GRIDSEND_WKGRID_TEXT_ARENA_H
#define GRIDSEND_WKGRID_TEXT_ARENA_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace wk {

class TextArena {
 public:
  std::size_t size() const { return size_; }
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }

  void reserve(std::size_t capacity) {  // throws std::bad_alloc
    if (capacity <= capacity_) return;
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
  }
  // The bytes past the old size are not written.
  void resize(std::size_t size) {
    reserve(size);
    size_ = size;
  }
  // Room for n more bytes at the end, which the caller writes: their address.
  char* extend(std::size_t n) {
    if (capacity_ - size_ < n) reserve(std::max(size_ + n, capacity_ * 2));
    char* at = bytes_.get() + size_;
    size_ += n;
    return at;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace wk

#endif
