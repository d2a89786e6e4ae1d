#include "platform/module_file.h"

#include <cstring>
#include <string>

#include "platform/posix/resource_image.h"

uint32_t GS_WINAPI GsGetModuleFileName(uintptr_t module, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string path;
  bool known = false;
  try {
    known = gsplatform::ModulePath(module, path);
  } catch (...) {
    known = false;  // out of memory: as an unknown module, never an exception into a caller
  }
  if (!known) {
    buffer[0] = '\0';
    return 0;
  }
  if (path.size() >= size) {  // truncated, as Windows does it: size - 1 bytes, NUL, result size
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<uint32_t>(path.size());
}
