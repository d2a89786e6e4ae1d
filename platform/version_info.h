/* A file's version resource, in the roles of GetFileVersionInfoSizeA, GetFileVersionInfoA,
   VerQueryValueA and VerLanguageNameA. The data block is the version resource as the file
   holds it, read anew from the file on every call. Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_VERSION_INFO_H
#define GRIDSEND_PLATFORM_VERSION_INFO_H

#include <stdint.h>

#include "platform/api.h"

/* The fixed part of a version resource (thirteen 32-bit fields, the Windows layout). */
typedef struct GsFixedFileInfo {
  uint32_t dwSignature; /* 0xFEEF04BD */
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;
  uint32_t dwFileVersionLS;
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
} GsFixedFileInfo;

GS_EXTERN_C_BEGIN

/* The size of the block GsGetFileVersionInfo needs for fileName; 0 when the file has no
   version resource or cannot be read. *handle (when not null) is set to 0. */
GS_API uint32_t GS_WINAPI GsGetFileVersionInfoSize(const char* fileName, uint32_t* handle);

/* Reads the version resource of fileName into data (size bytes). Non-zero on success. */
GS_API int GS_WINAPI GsGetFileVersionInfo(const char* fileName, uint32_t handle, uint32_t size,
                                          void* data);

/* Finds a value in a block from GsGetFileVersionInfo. subBlock "\\" gives the fixed part
   (a GsFixedFileInfo, *length its size in bytes); "\\VarFileInfo\\Translation" gives the
   translation array (pairs of 16-bit language ID and code page, *length in bytes).
   Non-zero on success; *value points into block. */
GS_API int GS_WINAPI GsVerQueryValue(const void* block, const char* subBlock, void** value,
                                     uint32_t* length);

/* The name of language ID lang, such as "English (United States)" for 0x0409, into buffer
   (at most size - 1 bytes and a NUL). Returns the length copied without the NUL; an unknown
   language gives "Language Neutral". */
GS_API uint32_t GS_WINAPI GsVerLanguageName(uint32_t lang, char* buffer, uint32_t size);

GS_EXTERN_C_END

#endif
