#include "platform/resource_module.h"

#include <dlfcn.h>

#include <string>
#include <vector>

#include "platform/posix/resource_image.h"
#include "platform/utf8_append.h"

namespace {
// The framework keeps the current resource module in the calling thread's module state.
thread_local uintptr_t currentResourceModule = 0;

// String id lives in block id / 16 + 1 as the (id % 16)-th of sixteen counted UTF-16 texts.
bool StringFromTable(uintptr_t module, uint32_t id, std::string& text) {
  if (id > 0xFFFFFu) return false;
  std::span<const uint8_t> section;
  if (!gsplatform::LoadedResourceSection(module, section)) return false;
  std::span<const uint8_t> block;
  if (!gsplatform::FindResource(section, gsplatform::kResourceString,
                                static_cast<uint16_t>(id / 16 + 1), gsplatform::kLanguageUsEnglish,
                                block))
    return false;
  size_t at = 0;
  for (uint32_t i = 0; i < id % 16; ++i) {
    if (at + 2 > block.size()) return false;
    at += 2 + 2 * size_t{gsplatform::GetU16(&block[at])};
  }
  if (at + 2 > block.size()) return false;
  const size_t count = gsplatform::GetU16(&block[at]);
  at += 2;
  if (count > (block.size() - at) / 2) return false;
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = gsplatform::GetU16(&block[at + 2 * i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
      uint32_t low = gsplatform::GetU16(&block[at + 2 * (i + 1)]);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    gsplatform::AppendUtf8(text, c);
  }
  return true;
}
}  // namespace

uintptr_t GS_WINAPI GsGetResourceModule(void) { return currentResourceModule; }

void GS_WINAPI GsSetResourceModule(uintptr_t module) { currentResourceModule = module; }

uintptr_t GS_WINAPI GsModuleFromAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return 0;
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

int GS_WINAPI GsLoadString(uintptr_t module, uint32_t id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string text;
  try {
    if (!StringFromTable(module, id, text)) text.clear();
  } catch (...) {
    text.clear();  // out of memory: as a missing string, never an exception into a caller
  }
  size_t n = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  // Never cut a UTF-8 sequence in two.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
