// Internal to gsplatform on Win32: the module this copy of the platform layer was linked into.
// gsplatform is a static library, so each DLL (and the program) carries its own copy.
#ifndef GRIDSEND_PLATFORM_WIN32_LOADED_MODULE_H
#define GRIDSEND_PLATFORM_WIN32_LOADED_MODULE_H

#include <windows.h>

namespace gs::platform {

// The DLL's instance handle as kept by DllMain at load; the program's when this copy lives in
// the program itself (no DllMain of ours runs there).
HINSTANCE LoadedModule();

}  // namespace gs::platform

#endif
