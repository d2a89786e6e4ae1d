// dlopen and dlsym. The module is opened with RTLD_LOCAL: its own libraries bind to it alone
// and none of its names can take the place of another library's.
#include "platform/module_load.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string_view>

namespace {

// dlerror's message (said) into reason, without the "PATH: " it starts with when it names the
// file (the caller names it once, in its own words).
void CopyReason(const char* said, const char* path, char* reason, uint32_t size) {
  if (reason == nullptr || size == 0) return;
  std::string_view text = said != nullptr ? said : "unknown failure";
  if (path != nullptr) {
    const std::string_view file = path;
    if (text.size() > file.size() + 2 && text.substr(0, file.size()) == file &&
        text.substr(file.size(), 2) == ": ")
      text.remove_prefix(file.size() + 2);
  }
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(reason, text.data(), n);
  reason[n] = '\0';
}

}  // namespace

GsLoadedModule* GS_WINAPI GsLoadModule(const char* path, char* reason, uint32_t size) {
  if (reason != nullptr && size > 0) reason[0] = '\0';
  if (path == nullptr || path[0] != '/') {  // a bare name would make dlopen search for it
    CopyReason("not a full path", nullptr, reason, size);
    return nullptr;
  }
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) CopyReason(::dlerror(), path, reason, size);
  return static_cast<GsLoadedModule*>(handle);
}

GsModuleFunction GS_WINAPI GsFindModuleFunction(GsLoadedModule* module, const char* name,
                                                char* reason, uint32_t size) {
  if (reason != nullptr && size > 0) reason[0] = '\0';
  if (module == nullptr || name == nullptr) return nullptr;
  ::dlerror();  // a null symbol is told from a failure by dlerror alone
  void* found = ::dlsym(module, name);
  if (found == nullptr) {
    // The message names the module by the name it was loaded with. It is copied first: the
    // next dl call replaces it.
    char said[512];
    CopyReason(::dlerror(), nullptr, said, sizeof said);
    const link_map* map = nullptr;
    const char* file = nullptr;
    if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) file = map->l_name;
    CopyReason(said, file, reason, size);
    return nullptr;
  }
  // POSIX requires a dlsym result to convert to a function pointer.
  return reinterpret_cast<GsModuleFunction>(found);
}

GsModuleFunction GS_WINAPI GsFindLoadedFunction(const char* file, const char* name) {
  if (file == nullptr || name == nullptr) return nullptr;
  void* module = ::dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
  if (module == nullptr) return nullptr;
  void* found = ::dlsym(module, name);
  // The reference RTLD_NOLOAD took goes again; the module stays with whoever loaded it.
  ::dlclose(module);
  return reinterpret_cast<GsModuleFunction>(found);
}
