/*
 * Reads version numbers and a language name out of a file's version resource, and turns a revision
 * number into a letter. The outs are cleared first, so a failure on the way leaves zeros and an
 * empty language. Queries yield pointers into one heap block, so all values are copied before it
 * is freed.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"
#include "platform/version_info.h"
#include "version/version_text.h"

namespace {
constexpr uint32_t kVersionSizeLimit = 0xFFFF;  // from this size on, the resource is refused
constexpr uint32_t kLanguageNameSize = 40;
}  // namespace

int32_t QueryFileVersion(const char* fileName, uint16_t* major, uint16_t* minor,
                         uint16_t* revision, char* language, uint32_t languageSize) {
  if (major != nullptr) *major = 0;
  if (minor != nullptr) *minor = 0;
  if (revision != nullptr) *revision = 0;
  if (language != nullptr && languageSize > 0) language[0] = '\0';

  uint32_t handle = 0;
  const uint32_t size = GsGetFileVersionInfoSize(fileName, &handle);
  if (size == 0 || size >= kVersionSizeLimit) return 0;
  void* block = std::calloc(size, 1);
  if (block == nullptr) return 0;
  if (GsGetFileVersionInfo(fileName, handle, size, block) == 0) {
    std::free(block);
    return 0;
  }

  void* value = nullptr;
  uint32_t length = 0;
  if (GsVerQueryValue(block, "\\", &value, &length) != 0 && length != 0) {
    GsFixedFileInfo info{};
    // A block shorter than the structure leaves the remaining fields at 0.
    std::memcpy(&info, value, std::min<size_t>(length, sizeof info));
    // The high word is the major number and the low word the minor: 0x00010002 is 1 and 2.
    if (major != nullptr) *major = static_cast<uint16_t>(info.dwFileVersionMS >> 16);
    if (minor != nullptr) *minor = static_cast<uint16_t>(info.dwFileVersionMS);
    if (revision != nullptr) *revision = static_cast<uint16_t>(info.dwFileVersionLS >> 16);
  }
  if (language != nullptr && languageSize > 0 &&
      GsVerQueryValue(block, "\\VarFileInfo\\Translation", &value, &length) != 0 &&
      length >= 4) {
    uint32_t first = 0;
    std::memcpy(&first, value, sizeof first);
    char name[kLanguageNameSize] = {};
    // The low word is the language and the high word the code page: 0x04B00409 asks for 0x0409.
    GsVerLanguageName(first & 0xFFFFu, name, kLanguageNameSize - 1);
    std::memset(language, 0, languageSize);
    GsStrCopyN(language, name, static_cast<int>(std::min<uint32_t>(languageSize, INT32_MAX)));
  }
  std::free(block);
  return 1;
}

char RevisionLetter(uint16_t revision) {
  if (revision == 0) return ' ';
  // 26 gives 'z'; 160 gives 256, which the cast turns into 0.
  const char letter = static_cast<char>(static_cast<uint8_t>(revision + 96));
  return letter == '\0' ? ' ' : letter;
}
