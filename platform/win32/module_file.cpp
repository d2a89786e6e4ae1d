// GetModuleFileNameA, with the truncated case made the same on every Windows version: older
// systems leave a cut name without its NUL.
#include <windows.h>

#include "platform/module_file.h"

extern "C" uint32_t GS_WINAPI GsGetModuleFileName(uintptr_t module, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const DWORD n = GetModuleFileNameA(reinterpret_cast<HMODULE>(module), buffer, size);
  if (n == 0) {
    buffer[0] = '\0';
    return 0;
  }
  if (n >= size) {
    buffer[size - 1] = '\0';
    return size;
  }
  return n;
}
