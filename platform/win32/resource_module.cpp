// The framework's current resource module of the calling thread, modules by address, and
// LoadStringA.
#include <windows.h>

#include "platform/resource_module.h"

namespace {
// The framework keeps the current resource module in the calling thread's module state.
thread_local uintptr_t currentResourceModule = 0;
}  // namespace

extern "C" {

GS_API uintptr_t GS_WINAPI GsGetResourceModule(void) { return currentResourceModule; }

GS_API void GS_WINAPI GsSetResourceModule(uintptr_t module) { currentResourceModule = module; }

GS_API uintptr_t GS_WINAPI GsModuleFromAddress(const void* address) {
  HMODULE module = nullptr;
  if (address == nullptr ||
      !GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module))
    return 0;
  return reinterpret_cast<uintptr_t>(module);
}

GS_API int GS_WINAPI GsLoadString(uintptr_t module, uint32_t id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // A missing string leaves the buffer alone; the contract is the empty text.
  buffer[0] = '\0';
  if (id > 0xFFFFu) return 0;
  const int n = LoadStringA(reinterpret_cast<HINSTANCE>(module), id, buffer, size);
  if (n <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  return n;
}

}
