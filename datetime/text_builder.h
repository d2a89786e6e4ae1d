// Internal: appends pieces to a fixed text storage. A text that would pass the storage is cut
// at its last byte, so the storage always holds a terminated text of at most capacity - 1
// characters; full() lets a caller stop producing pieces nobody will see.
#ifndef GRIDSEND_DATETIME_TEXT_BUILDER_H
#define GRIDSEND_DATETIME_TEXT_BUILDER_H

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
  // Stored in place: the fields of a date or time text are mostly single characters, for
  // which a call of memcpy would cost more than the character.
  void Append(char c) {
    if (length_ + 1 >= capacity_) return;
    text_[length_++] = c;
    text_[length_] = '\0';
  }

  // A number as printf's "%0*ld" writes it: the width counts the sign, zeros go after it.
  // Written through locals: a store through the storage could otherwise be the builder's own
  // members, which the compiler would then read again after every character.
  void AppendNumber(int64_t value, int width) {
    if (capacity_ == 0) return;
    // Right to left: the numbers of dates and times have one to four digits.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
      *--first = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    auto n = static_cast<int>(end - first);
    char* const text = text_;
    const size_t last = capacity_ - 1;
    size_t length = length_;
    if (value < 0 && length < last) text[length++] = '-';
    for (int pad = width - n - (value < 0 ? 1 : 0); pad > 0 && length < last; --pad) {
      text[length++] = '0';
    }
    for (const char* d = first; d != end && length < last; ++d) text[length++] = *d;
    text[length] = '\0';
    length_ = length;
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
