// GetModuleHandleA and GetProcAddress; GetProcessAffinityMask.
#include <windows.h>

#include "platform/module_function.h"

extern "C" GsModuleFunction GS_WINAPI GsFunctionBeside(const void* /*known*/,
                                                       const char* moduleName,
                                                       const char* name) {
  if (moduleName == nullptr || name == nullptr) return nullptr;
  // This takes no reference on the module, so the returned pointer is good only while something
  // else keeps the module loaded.
  HMODULE module = GetModuleHandleA(moduleName);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<GsModuleFunction>(GetProcAddress(module, name));
}

extern "C" uint32_t GS_WINAPI GsProcessorsAvailable(void) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  uint32_t n = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0) {
    // Each step clears the lowest set bit, so n counts the allowed processors: 1011 goes to 1010,
    // 1000, 0 and gives 3.
    for (; process != 0; process &= process - 1) ++n;
  }
  return n != 0 ? n : 1u;
}
