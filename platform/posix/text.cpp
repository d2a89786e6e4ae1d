/*
 * Copies, measures, compares and formats NUL-terminated byte strings without consulting the
 * locale. The formatter walks the format once, turns each conversion into a sign and a body, and
 * hands both to one padding routine, which writes through a bounded buffer. Output past the end is
 * dropped while the format is still read to its end, so the result is cut, not refused. Null
 * source texts are read as empty, except that a null %s argument prints "(null)".
 */
#include "platform/text.h"

#include <charconv>
#include <cstring>
#include <string_view>

char* GS_WINAPI GsStrCopy(char* dest, const char* source) {
  if (dest == nullptr) return nullptr;
  if (source == nullptr) source = "";
  // memmove lets source and dest overlap; the extra byte carries the NUL.
  std::memmove(dest, source, std::strlen(source) + 1);
  return dest;
}

char* GS_WINAPI GsStrCopyN(char* dest, const char* source, int count) {
  if (dest == nullptr || count <= 0) return dest;
  if (source == nullptr) source = "";
  // Reads at most count - 1 bytes of source, so a longer source needs no NUL within reach: count 4
  // turns "abcdef" into "abc".
  size_t n = 0;
  while (n + 1 < static_cast<size_t>(count) && source[n] != '\0') ++n;
  std::memmove(dest, source, n);
  dest[n] = '\0';
  return dest;
}

int GS_WINAPI GsStrLen(const char* text) {
  return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

int GS_WINAPI GsStrICmp(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    // Going through unsigned char makes bytes from 0x80 up sort after ASCII even where char is
    // signed.
    int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    // When x equals y and is 0, both texts have ended together and the result is 0.
    if (x != y || x == 0) return x - y;
  }
}

namespace {

// Appends to a bounded buffer; what does not fit is dropped, the NUL always has room.
struct Out {
  char* p;
  // Fixed at size - 1 for the whole run; n is what grows towards it.
  size_t room;  // bytes left before the NUL
  size_t n = 0;
  void put(char c) {
    if (n < room) p[n++] = c;
  }
  void put(std::string_view s) {
    for (char c : s) put(c);
  }
  void pad(size_t count, char c) {
    for (size_t i = 0; i < count; ++i) put(c);
  }
};

void Field(Out& out, std::string_view sign, std::string_view body, size_t width, bool left,
           bool zero) {
  const size_t len = sign.size() + body.size();
  // The test keeps the unsigned subtraction from wrapping when the text is wider than the field;
  // width never cuts.
  const size_t fill = width > len ? width - len : 0;
  if (left) {
    out.put(sign);
    out.put(body);
    out.pad(fill, ' ');
  } else if (zero) {
    // The sign goes ahead of the zeros: -42 with %05d gives "-0042". With '-' also given, the left
    // branch wins and pads with spaces.
    out.put(sign);
    out.pad(fill, '0');
    out.put(body);
  } else {
    out.pad(fill, ' ');
    out.put(sign);
    out.put(body);
  }
}

}  // namespace

int GS_WINAPI GsFormatTextV(char* buffer, size_t size, const char* format, va_list args) {
  if (buffer == nullptr || size == 0) return 0;
  Out out{buffer, size - 1};
  if (format == nullptr) format = "";
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      out.put(*f);
      continue;
    }
    ++f;
    bool left = false, zero = false;
    for (;; ++f) {
      if (*f == '-') left = true;
      else if (*f == '0') zero = true;
      else break;
    }
    size_t width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + static_cast<size_t>(*f++ - '0');
    bool precise = false;
    size_t precision = 0;
    if (*f == '.') {
      precise = true;
      ++f;
      while (*f >= '0' && *f <= '9') precision = precision * 10 + static_cast<size_t>(*f++ - '0');
    }
    while (*f == 'l' || *f == 'h') ++f;  // every integer argument is 32 bits
    // Enough for the longest number, the ten digits of 4294967295; the sign is kept apart.
    char digits[16];
    switch (*f) {
      case 's': {
        const char* s = va_arg(args, const char*);
        std::string_view text = s ? s : "(null)";
        // The length was already taken up to the NUL, so even with a precision the argument must
        // be NUL-terminated.
        if (precise && text.size() > precision) text = text.substr(0, precision);
        Field(out, {}, text, width, left, false);
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        Field(out, {}, std::string_view(&c, 1), width, left, false);
        break;
      }
      case 'd':
      case 'i': {
        const int v = va_arg(args, int);
        // Widened before negating, because the lowest int has no positive counterpart in int.
        const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
        auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
        Field(out, v < 0 ? "-" : "", std::string_view(digits, r.ptr), width, left, zero);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const unsigned v = va_arg(args, unsigned);
        auto r = std::to_chars(digits, digits + sizeof digits, v, *f == 'u' ? 10 : 16);
        if (*f == 'X')
          for (char* c = digits; c < r.ptr; ++c)
            if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 32);
        Field(out, {}, std::string_view(digits, r.ptr), width, left, zero);
        break;
      }
      case '\0':
        // Stepping back lets the loop's own ++f land on the NUL again instead of running past it.
        --f;  // a lone '%' at the end: the loop ends
        break;
      default:
        out.put(*f);  // "%%" and unknown conversions give the character itself
        break;
    }
  }
  buffer[out.n] = '\0';
  return static_cast<int>(out.n);
}

int GsFormatText(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = GsFormatTextV(buffer, size, format, args);
  va_end(args);
  return n;
}
