/* Converting text from the encodings the system knows into UTF-8: iconv on POSIX (any name it
   takes), code page numbers on Win32 (cpNNNN, windows-NNNN, latin1 and iso-8859-1 28591,
   iso-8859-15 28605, utf-16 and utf-16le 1200, utf-16be 1201, utf-8 65001).
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_TEXT_ENCODING_H
#define GRIDSEND_PLATFORM_TEXT_ENCODING_H

#include <stddef.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

typedef struct GsTextDecoder GsTextDecoder;

/* What GsDecodeText came to. */
enum {
  GS_DECODE_OK = 0,          /* every byte of in taken, or out full: call again with the rest */
  GS_DECODE_INVALID = 1,     /* the bytes at in + *consumed are no character of the encoding */
  GS_DECODE_INCOMPLETE = 2   /* in ends inside a character that starts at in + *consumed */
};

/* The least room GsDecodeText needs in out to make progress. */
#define GS_DECODE_MIN_OUT 16

/* A decoder from the named encoding into UTF-8; null when the system has no such encoding. */
GS_API GsTextDecoder* GS_WINAPI GsOpenTextDecoder(const char* encoding);

/* Converts from the start of in as much as fits out (outSize >= GS_DECODE_MIN_OUT): *consumed
   bytes of in are taken and *produced bytes of UTF-8 written. After GS_DECODE_INCOMPLETE the
   bytes left start a character: hand them in again with the bytes that follow them (at the
   end of the input they are no whole character). */
GS_API int GS_WINAPI GsDecodeText(GsTextDecoder* decoder, const char* in, size_t inSize,
                                  size_t* consumed, char* out, size_t outSize,
                                  size_t* produced);

GS_API void GS_WINAPI GsCloseTextDecoder(GsTextDecoder* decoder);

GS_EXTERN_C_END

#endif
