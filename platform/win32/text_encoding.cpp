// Win32: decoding by code page number through MultiByteToWideChar, with UTF-16 (which that
// call does not take) read here. Only code pages whose characters are one or two bytes, and
// UTF-8, are taken: the chunk boundaries of the others cannot be found.
#include "platform/text_encoding.h"

#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <new>

// Set once at opening and only read afterwards. No bytes are carried from one call to the next, so
// the caller must hand in again whatever a call did not consume.
struct GsTextDecoder {
  UINT codePage;
  bool singleByte;
};

namespace {

constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;

// The wide characters converted at a time.
constexpr size_t kWideUnits = 4096;

// Turns an encoding name into a code page number, ignoring ASCII case; 0 means the name is not
// understood. Names longer than 31 characters are refused.
UINT CodePageNamed(const char* encoding) {
  char name[32];
  size_t n = 0;
  for (; encoding[n] != '\0'; ++n) {
    if (n + 1 >= sizeof name) return 0;
    const char c = encoding[n];
    name[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  name[n] = '\0';
  // Plain "utf-16" is read as little-endian; the bytes are not searched for a byte order mark.
  static const struct {
    const char* name;
    UINT codePage;
  } named[] = {{"latin1", 28591},  {"iso-8859-1", 28591}, {"iso-8859-15", 28605},
               {"utf-16", kUtf16Le}, {"utf-16le", kUtf16Le}, {"utf-16be", kUtf16Be},
               {"utf-8", CP_UTF8},   {"utf8", CP_UTF8}};
  for (const auto& e : named) {
    if (strcmp(name, e.name) == 0) return e.codePage;
  }
  const char* digits = nullptr;
  if (strncmp(name, "cp", 2) == 0) digits = name + 2;
  if (strncmp(name, "windows-", 8) == 0) digits = name + 8;
  // "windows-1252" leaves "1252". Five digits at most keep the number below 100000, so it cannot
  // overflow. Whether such a page exists is checked by GsOpenTextDecoder.
  if (digits == nullptr || digits[0] == '\0' || strlen(digits) > 5) return 0;
  UINT number = 0;
  for (const char* d = digits; *d != '\0'; ++d) {
    if (*d < '0' || *d > '9') return 0;
    number = number * 10 + static_cast<UINT>(*d - '0');
  }
  return number;
}

// The bytes of the character that starts with lead.
size_t CharBytes(const GsTextDecoder& d, unsigned char lead) {
  if (d.singleByte) return 1;
  // Judged by the lead byte alone. A stray continuation byte (0x80 to 0xBF) counts as one byte,
  // and Widen then rejects it.
  if (d.codePage == CP_UTF8) return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return IsDBCSLeadByteEx(d.codePage, lead) ? 2 : 1;
}

int Widen(const GsTextDecoder& d, const char* in, size_t size, wchar_t* wide, size_t room) {
  // MB_ERR_INVALID_CHARS makes the call fail on bad bytes instead of replacing them; GsDecodeText
  // relies on that to find the bad character.
  return MultiByteToWideChar(d.codePage, MB_ERR_INVALID_CHARS, in, static_cast<int>(size), wide,
                             static_cast<int>(room));
}

// Writes no NUL and checks no room: out needs up to 4 bytes. U+20AC, for example, becomes E2 82
// AC.
size_t PutUtf8(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

int DecodeUtf16(bool bigEndian, const unsigned char* in, size_t inSize, size_t* consumed,
                char* out, size_t outSize, size_t* produced) {
  auto unit = [&](size_t at) {
    return bigEndian ? static_cast<uint32_t>(in[at] << 8 | in[at + 1])
                     : static_cast<uint32_t>(in[at + 1] << 8 | in[at]);
  };
  size_t i = 0, o = 0;
  int result = GS_DECODE_OK;
  while (i < inSize) {
    if (i + 2 > inSize) {
      result = GS_DECODE_INCOMPLETE;
      break;
    }
    uint32_t c = unit(i);
    size_t length = 2;
    // A low surrogate may only follow a high one, so one in first place is invalid.
    if (c >= 0xDC00 && c <= 0xDFFF) {
      result = GS_DECODE_INVALID;
      break;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 4 > inSize) {
        result = GS_DECODE_INCOMPLETE;
        break;
      }
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        result = GS_DECODE_INVALID;
        break;
      }
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      length = 4;
    }
    // Asks for room for the longest character whatever this one needs. Running out of room is
    // still GS_DECODE_OK; the caller sees it from consumed being less than inSize.
    if (outSize - o < 4) break;
    o += PutUtf8(c, out + o);
    i += length;
  }
  *consumed = i;
  *produced = o;
  // Even when the result is incomplete or invalid, the characters before that point are written
  // and counted, and consumed stops at the start of the offending one.
  return result;
}

}  // namespace

extern "C" {

GS_API GsTextDecoder* GS_WINAPI GsOpenTextDecoder(const char* encoding) {
  if (encoding == nullptr) return nullptr;
  const UINT codePage = CodePageNamed(encoding);
  if (codePage == 0) return nullptr;
  bool singleByte = false;
  if (codePage != kUtf16Le && codePage != kUtf16Be && codePage != CP_UTF8) {
    CPINFO info;
    if (!IsValidCodePage(codePage) || !GetCPInfo(codePage, &info) || info.MaxCharSize > 2) {
      return nullptr;
    }
    // Lets GsDecodeText skip the search for character boundaries, since any cut is a whole
    // character.
    singleByte = info.MaxCharSize == 1;
  }
  return new (std::nothrow) GsTextDecoder{codePage, singleByte};
}

GS_API int GS_WINAPI GsDecodeText(GsTextDecoder* decoder, const char* in, size_t inSize,
                                  size_t* consumed, char* out, size_t outSize,
                                  size_t* produced) {
  const GsTextDecoder& d = *decoder;
  if (d.codePage == kUtf16Le || d.codePage == kUtf16Be) {
    return DecodeUtf16(d.codePage == kUtf16Be, reinterpret_cast<const unsigned char*>(in),
                       inSize, consumed, out, outSize, produced);
  }
  *consumed = 0;
  *produced = 0;
  // Every byte gives at most one wide character, and each of those at most three bytes of
  // UTF-8 (a pair of them four): so this much input always fits out.
  size_t limit = outSize / 3;
  // One wide character per byte at most means that this cap also keeps the input within the wide
  // array.
  if (limit > kWideUnits) limit = kWideUnits;
  if (limit > inSize) limit = inSize;
  // Whole characters only.
  size_t take = limit;
  int result = GS_DECODE_OK;
  if (!d.singleByte) {
    take = 0;
    while (take < limit) {
      const size_t n = CharBytes(d, static_cast<unsigned char>(in[take]));
      if (take + n > limit) {
        // Only a character cut off by the end of the input is incomplete. One cut off by the limit
        // waits for the next call: with characters of 1, 2 and 2 bytes and a limit of 4, take
        // stops at 3 and the result stays GS_DECODE_OK.
        if (take + n > inSize) result = GS_DECODE_INCOMPLETE;
        break;
      }
      take += n;
    }
  }
  wchar_t wide[kWideUnits];
  int units = take == 0 ? 0 : Widen(d, in, take, wide, kWideUnits);
  if (take != 0 && units <= 0) {
    // Some character is not of the code page: find the first, and convert what precedes it.
    size_t good = 0;
    // Converts one character at a time, overwriting wide, just to test each; the good run is then
    // converted again as a whole.
    for (;;) {
      const size_t n = CharBytes(d, static_cast<unsigned char>(in[good]));
      if (good + n > take || Widen(d, in + good, n, wide, kWideUnits) <= 0) break;
      good += n;
    }
    take = good;
    units = take == 0 ? 0 : Widen(d, in, take, wide, kWideUnits);
    // Replaces a GS_DECODE_INCOMPLETE from the scan above, because the bad character comes before
    // the cut one.
    result = GS_DECODE_INVALID;
  }
  if (units > 0) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, static_cast<int>(outSize),
                                          nullptr, nullptr);
    // Leaves consumed and produced at 0.
    if (bytes <= 0) return GS_DECODE_INVALID;
    *produced = static_cast<size_t>(bytes);
  }
  *consumed = take;
  return result;
}

// A null decoder is accepted, as delete ignores it.
GS_API void GS_WINAPI GsCloseTextDecoder(GsTextDecoder* decoder) { delete decoder; }

}
