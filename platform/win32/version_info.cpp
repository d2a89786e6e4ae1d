// A file's version resource through the version services of Windows.
#include <windows.h>

#include "platform/version_info.h"

extern "C" {

GS_API uint32_t GS_WINAPI GsGetFileVersionInfoSize(const char* fileName, uint32_t* handle) {
  DWORD zero = 0;
  // This is set before the name check, so a failing call leaves 0 in the handle too.
  if (handle != nullptr) *handle = 0;
  if (fileName == nullptr) return 0;
  return GetFileVersionInfoSizeA(fileName, &zero);
}

GS_API int GS_WINAPI GsGetFileVersionInfo(const char* fileName, uint32_t handle, uint32_t size,
                                          void* data) {
  if (fileName == nullptr || data == nullptr || size == 0) return 0;
  return GetFileVersionInfoA(fileName, handle, size, data) ? 1 : 0;
}

// On success value points into block itself, so block must stay alive and unchanged for as long as
// value is used.
GS_API int GS_WINAPI GsVerQueryValue(const void* block, const char* subBlock, void** value,
                                     uint32_t* length) {
  if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr) return 0;
  UINT n = 0;
  // n takes the length first, so a query that finds nothing leaves *length as the caller had it.
  if (!VerQueryValueA(block, subBlock, value, &n)) return 0;
  *length = n;
  return 1;
}

GS_API uint32_t GS_WINAPI GsVerLanguageName(uint32_t lang, char* buffer, uint32_t size) {
  return VerLanguageNameA(lang, buffer, size);
}

}
