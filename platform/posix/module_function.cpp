// dladdr, dlopen without loading, and dlsym; sched_getaffinity.
#include "platform/module_function.h"

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

GsModuleFunction GS_WINAPI GsFunctionBeside(const void* known, const char* /*moduleName*/,
                                            const char* name) {
  Dl_info info{};
  if (known == nullptr || name == nullptr || ::dladdr(known, &info) == 0 ||
      info.dli_fname == nullptr)
    return nullptr;
  void* module = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return nullptr;
  void* found = ::dlsym(module, name);
  ::dlclose(module);  // only the reference just taken: the module stays loaded
  // dlsym of the program searches every library: a function of another module is not this
  // module's word.
  Dl_info where{};
  if (found == nullptr || ::dladdr(found, &where) == 0 || where.dli_fbase != info.dli_fbase)
    return nullptr;
  return reinterpret_cast<GsModuleFunction>(found);
}

uint32_t GS_WINAPI GsProcessorsAvailable(void) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<uint32_t>(n);
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<uint32_t>(online) : 1u;
}
