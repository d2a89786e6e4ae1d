// LoadLibraryA and GetProcAddress, their failures in the system's words.
#include <windows.h>

#include "platform/module_load.h"

namespace {

void CopyReason(char* reason, uint32_t size) {
  if (reason == nullptr || size == 0) return;
  const DWORD code = GetLastError();
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reason, size, nullptr);
  DWORD end = n < size ? n : size - 1;
  // The system's text ends with a line break; the reason is one line.
  while (end > 0 && (reason[end - 1] == '\r' || reason[end - 1] == '\n' || reason[end - 1] == '.'))
    --end;
  if (end == 0) {  // no text for the code
    const char unknown[] = "unknown failure";
    end = static_cast<DWORD>(sizeof unknown - 1 < size - 1 ? sizeof unknown - 1 : size - 1);
    CopyMemory(reason, unknown, end);
  }
  reason[end] = '\0';
}

}  // namespace

extern "C" GsLoadedModule* GS_WINAPI GsLoadModule(const char* path, char* reason,
                                                  uint32_t size) {
  if (reason != nullptr && size > 0) reason[0] = '\0';
  if (path == nullptr) return nullptr;
  // LOAD_WITH_ALTERED_SEARCH_PATH: the module's own imports are looked for beside it.
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) CopyReason(reason, size);
  return reinterpret_cast<GsLoadedModule*>(module);
}

extern "C" GsModuleFunction GS_WINAPI GsFindModuleFunction(GsLoadedModule* module,
                                                           const char* name, char* reason,
                                                           uint32_t size) {
  if (reason != nullptr && size > 0) reason[0] = '\0';
  if (module == nullptr || name == nullptr) return nullptr;
  FARPROC found = GetProcAddress(reinterpret_cast<HMODULE>(module), name);
  if (found == nullptr) CopyReason(reason, size);
  return reinterpret_cast<GsModuleFunction>(found);
}

extern "C" GsModuleFunction GS_WINAPI GsFindLoadedFunction(const char* file, const char* name) {
  if (file == nullptr || name == nullptr) return nullptr;
  HMODULE module = GetModuleHandleA(file);  // no reference taken: nothing to free
  if (module == nullptr) return nullptr;
  return reinterpret_cast<GsModuleFunction>(GetProcAddress(module, name));
}
