// Internal: appends pieces to a fixed text storage. A text that would pass the storage is cut
// at its last byte, so the storage always holds a terminated text of at most capacity - 1
// characters; full() lets a caller stop producing pieces nobody will see.
#ifndef GRIDSEND_DATETIME_TEXT_BUILDER_H
#define GRIDSEND_DATETIME_TEXT_BUILDER_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gs::datetime {

class TextBuilder {
 public:
  TextBuilder(char* storage, size_t capacity) : text_(storage), capacity_(capacity) {
    if (capacity_ > 0) text_[0] = '\0';
  }

  void Append(const char* piece, size_t n) {
    if (capacity_ == 0) return;
    size_t room = capacity_ - 1 - length_;
    if (n > room) n = room;
    std::memcpy(text_ + length_, piece, n);
    length_ += n;
    text_[length_] = '\0';
  }
  void Append(const char* piece) { Append(piece, std::strlen(piece)); }
  void Append(char c) { Append(&c, 1); }

  // A number as printf's "%0*ld" writes it: the width counts the sign, zeros go after it.
  void AppendNumber(int64_t value, int width) {
    char digits[24];
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    auto n = static_cast<int>(r.ptr - digits);
    if (value < 0) Append('-');
    for (int pad = width - n - (value < 0 ? 1 : 0); pad > 0; --pad) Append('0');
    Append(digits, static_cast<size_t>(n));
  }

  size_t length() const { return length_; }
  bool full() const { return capacity_ == 0 || length_ + 1 >= capacity_; }
  const char* text() const { return text_; }

 private:
  char* text_;
  size_t capacity_;
  size_t length_ = 0;
};

}  // namespace gs::datetime

#endif
