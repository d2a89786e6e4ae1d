// POSIX: decoding through iconv, which knows every encoding the C library was built with.
#include "platform/text_encoding.h"

#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <new>

struct GsTextDecoder {
  iconv_t cd;
};

extern "C" {

GS_API GsTextDecoder* GS_WINAPI GsOpenTextDecoder(const char* encoding) {
  // A suffix such as //IGNORE or //TRANSLIT would let bad bytes pass unseen.
  if (encoding == nullptr || encoding[0] == '\0' || strchr(encoding, '/') != nullptr) {
    return nullptr;
  }
  const iconv_t cd = iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto* decoder = new (std::nothrow) GsTextDecoder{cd};
  if (decoder == nullptr) iconv_close(cd);
  return decoder;
}

GS_API int GS_WINAPI GsDecodeText(GsTextDecoder* decoder, const char* in, size_t inSize,
                                  size_t* consumed, char* out, size_t outSize,
                                  size_t* produced) {
  char* from = const_cast<char*>(in);
  size_t fromLeft = inSize;
  char* to = out;
  size_t toLeft = outSize;
  int result = GS_DECODE_OK;
  if (iconv(decoder->cd, &from, &fromLeft, &to, &toLeft) == static_cast<size_t>(-1)) {
    if (errno == EILSEQ) {
      result = GS_DECODE_INVALID;
    } else if (errno == EINVAL) {
      result = GS_DECODE_INCOMPLETE;
    }
    // E2BIG: out is full, and the caller goes on with the rest.
  }
  *consumed = inSize - fromLeft;
  *produced = outSize - toLeft;
  return result;
}

GS_API void GS_WINAPI GsCloseTextDecoder(GsTextDecoder* decoder) {
  if (decoder == nullptr) return;
  iconv_close(decoder->cd);
  delete decoder;
}

}
