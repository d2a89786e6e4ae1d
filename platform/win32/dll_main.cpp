// The application framework's start-up of a DLL: keep the module handle at load. Nothing else
// runs at load or unload. LoadedModule() is referenced by the window and message box services,
// so this object (and with it DllMain) is linked into every DLL that uses them.
#include "platform/win32/loaded_module.h"

namespace {
HINSTANCE loadedModule = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    loadedModule = instance;
    // The library starts no threads and keeps no per-thread state that needs notices.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

namespace gs::platform {

HINSTANCE LoadedModule() {
  return loadedModule != nullptr ? loadedModule : GetModuleHandleA(nullptr);
}

}  // namespace gs::platform
