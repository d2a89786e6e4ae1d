// The bytes of a worksheet's texts. Grows as a vector does, but leaves the bytes it adds as
// they come instead of zeroing them: every byte a text offset names is written before it is
// read, and a large arena is then first touched by the threads that fill it. Held in the C
// heap, so that growing and shrinking a large arena can remap its pages in place of copying
// them, and a shrink gives the pages past the end back.
#ifndef GRIDSEND_WKGRID_TEXT_ARENA_H
#define GRIDSEND_WKGRID_TEXT_ARENA_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace wk {

class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  ~TextArena() { std::free(bytes_); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  char* data() { return bytes_; }
  const char* data() const { return bytes_; }

  void reserve(std::size_t capacity) {  // throws std::bad_alloc
    if (capacity <= capacity_) return;
    Reallocate(capacity);
  }
  // The bytes past the old size are not written.
  void resize(std::size_t size) {
    reserve(size);
    size_ = size;
  }
  // Drops what lies past `size` and gives the room back.
  void shrink(std::size_t size) {
    if (size >= size_) return;
    size_ = size;
    if (size == 0) {
      std::free(bytes_);
      bytes_ = nullptr;
      capacity_ = 0;
      return;
    }
    // Shrinking in place cannot fail; were the C library to refuse, the room is kept.
    if (void* p = std::realloc(bytes_, size)) {
      bytes_ = static_cast<char*>(p);
      capacity_ = size;
    }
  }
  // Room for n more bytes at the end, which the caller writes: their address.
  char* extend(std::size_t n) {  // throws std::bad_alloc
    if (capacity_ - size_ < n) {
      if (n > SIZE_MAX - size_) throw std::bad_alloc();
      const std::size_t doubled = capacity_ > SIZE_MAX / 2 ? SIZE_MAX : capacity_ * 2;
      reserve(std::max(size_ + n, doubled));
    }
    char* at = bytes_ + size_;
    size_ += n;
    return at;
  }

 private:
  void Reallocate(std::size_t capacity) {
    void* p = std::realloc(bytes_, capacity);
    if (p == nullptr) throw std::bad_alloc();
    bytes_ = static_cast<char*>(p);
    capacity_ = capacity;
  }

  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace wk

#endif
