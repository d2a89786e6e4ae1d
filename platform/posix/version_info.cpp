#include "platform/version_info.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/resource_image.h"

namespace {

using gsplatform::GetU16;

constexpr size_t kNodeHeaderSize = 6;  // wLength, wValueLength, wType

// The version resource of a file: resource 1 of type RT_VERSION in its resource section.
bool ReadVersionResource(const char* fileName, std::vector<uint8_t>& out) {
  if (fileName == nullptr || fileName[0] == '\0') return false;
  std::vector<uint8_t> section;
  if (!gsplatform::ReadResourceSection(fileName, section)) return false;
  std::span<const uint8_t> data;
  if (!gsplatform::FindResource(section, gsplatform::kResourceVersion, 1,
                                gsplatform::kLanguageUsEnglish, data) ||
      data.size() < kNodeHeaderSize)
    return false;
  out.assign(data.begin(), data.end());
  return true;
}

constexpr size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// One node of the version tree: wLength, wValueLength, wType, a UTF-16 key, the value and the
// children, each DWORD aligned from the start of the block.
struct Node {
  size_t begin = 0, end = 0;          // the node's bytes
  size_t value = 0, valueBytes = 0;   // its value
  size_t children = 0;                // its first child
  std::string key;                    // ASCII folding of the key
};

bool ReadNode(std::span<const uint8_t> block, size_t at, size_t limit, Node& n) {
  if (at + 6 > limit) return false;
  const size_t length = GetU16(&block[at]);
  const size_t valueLength = GetU16(&block[at + 2]);
  const uint16_t type = GetU16(&block[at + 4]);
  if (length < 6 || length > limit - at) return false;
  n.begin = at;
  n.end = at + length;
  n.key.clear();
  size_t p = at + 6;
  for (;;) {
    if (p + 2 > n.end) return false;
    uint16_t c = GetU16(&block[p]);
    p += 2;
    if (c == 0) break;
    n.key += c < 0x80 ? static_cast<char>(c) : '?';
  }
  n.value = Align4(p);
  n.valueBytes = type == 1 ? valueLength * 2 : valueLength;  // text values count in WORDs
  if (n.value > n.end || n.valueBytes > n.end - n.value) {
    n.value = n.end;
    n.valueBytes = 0;
  }
  n.children = Align4(n.value + n.valueBytes);
  return true;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

struct Language {
  uint16_t id;
  const char* name;
};

// The names of the languages a version resource names most often.
constexpr Language kLanguages[] = {
    {0x0000, "Language Neutral"},
    {0x0401, "Arabic (Saudi Arabia)"},
    {0x0402, "Bulgarian (Bulgaria)"},
    {0x0403, "Catalan (Catalan)"},
    {0x0404, "Chinese (Traditional, Taiwan)"},
    {0x0405, "Czech (Czech Republic)"},
    {0x0406, "Danish (Denmark)"},
    {0x0407, "German (Germany)"},
    {0x0408, "Greek (Greece)"},
    {0x0409, "English (United States)"},
    {0x040A, "Spanish (Spain, Traditional Sort)"},
    {0x040B, "Finnish (Finland)"},
    {0x040C, "French (France)"},
    {0x040D, "Hebrew (Israel)"},
    {0x040E, "Hungarian (Hungary)"},
    {0x040F, "Icelandic (Iceland)"},
    {0x0410, "Italian (Italy)"},
    {0x0411, "Japanese (Japan)"},
    {0x0412, "Korean (Korea)"},
    {0x0413, "Dutch (Netherlands)"},
    {0x0414, "Norwegian, Bokm\xC3\xA5l (Norway)"},
    {0x0415, "Polish (Poland)"},
    {0x0416, "Portuguese (Brazil)"},
    {0x0418, "Romanian (Romania)"},
    {0x0419, "Russian (Russia)"},
    {0x041A, "Croatian (Croatia)"},
    {0x041B, "Slovak (Slovakia)"},
    {0x041D, "Swedish (Sweden)"},
    {0x041E, "Thai (Thailand)"},
    {0x041F, "Turkish (Turkey)"},
    {0x0424, "Slovenian (Slovenia)"},
    {0x0804, "Chinese (Simplified, PRC)"},
    {0x0807, "German (Switzerland)"},
    {0x0809, "English (United Kingdom)"},
    {0x080A, "Spanish (Mexico)"},
    {0x080C, "French (Belgium)"},
    {0x0810, "Italian (Switzerland)"},
    {0x0813, "Dutch (Belgium)"},
    {0x0816, "Portuguese (Portugal)"},
    {0x0C07, "German (Austria)"},
    {0x0C09, "English (Australia)"},
    {0x0C0A, "Spanish (Spain, International Sort)"},
    {0x0C0C, "French (Canada)"},
    {0x1009, "English (Canada)"},
    {0x100C, "French (Switzerland)"},
    {0x1409, "English (New Zealand)"},
    {0x1809, "English (Ireland)"},
};

}  // namespace

uint32_t GS_WINAPI GsGetFileVersionInfoSize(const char* fileName, uint32_t* handle) {
  if (handle != nullptr) *handle = 0;
  try {
    std::vector<uint8_t> data;
    if (!ReadVersionResource(fileName, data)) return 0;
    return static_cast<uint32_t>(data.size());
  } catch (...) {
    return 0;  // out of memory: as no version resource, never an exception into a caller
  }
}

int GS_WINAPI GsGetFileVersionInfo(const char* fileName, uint32_t /*handle*/, uint32_t size,
                                   void* data) {
  if (data == nullptr || size < kNodeHeaderSize) return 0;
  try {
    std::vector<uint8_t> resource;
    if (!ReadVersionResource(fileName, resource)) return 0;
    const size_t n = resource.size() < size ? resource.size() : size;
    auto* block = static_cast<uint8_t*>(data);
    std::memcpy(block, resource.data(), n);
    // Every query is bounded by the root's length: in a block cut short (or a torn resource)
    // it must not reach beyond the bytes copied.
    if (GetU16(block) > n) {
      block[0] = static_cast<uint8_t>(n);
      block[1] = static_cast<uint8_t>(n >> 8);
    }
    return 1;
  } catch (...) {
    return 0;  // out of memory: the file cannot be read, never an exception into a caller
  }
}

namespace {

int QueryValue(const void* block, const char* subBlock, void** value, uint32_t* length) {
  const auto* base = static_cast<const uint8_t*>(block);
  // The root's own length bounds every read.
  std::span<const uint8_t> bytes(base, GetU16(base));
  Node node;
  if (!ReadNode(bytes, 0, bytes.size(), node)) return 0;
  std::string_view path(subBlock);
  while (!path.empty()) {
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    if (path.empty()) break;
    const size_t cut = path.find('\\');
    const std::string_view key = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut);
    bool found = false;
    for (size_t at = node.children; at < node.end;) {
      Node child;
      if (!ReadNode(bytes, at, node.end, child)) break;
      if (SameKey(child.key, key)) {
        node = child;
        found = true;
        break;
      }
      at = Align4(child.end);
    }
    if (!found) return 0;
  }
  *value = const_cast<uint8_t*>(base + node.value);
  *length = static_cast<uint32_t>(node.valueBytes);
  return 1;
}

}  // namespace

int GS_WINAPI GsVerQueryValue(const void* block, const char* subBlock, void** value,
                              uint32_t* length) {
  if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr) return 0;
  try {
    return QueryValue(block, subBlock, value, length);
  } catch (...) {
    return 0;  // out of memory (a long key): not found, never an exception into a caller
  }
}

uint32_t GS_WINAPI GsVerLanguageName(uint32_t lang, char* buffer, uint32_t size) {
  const char* name = kLanguages[0].name;
  for (const Language& l : kLanguages)
    if (l.id == (lang & 0xFFFFu)) name = l.name;
  if (buffer == nullptr || size == 0) return static_cast<uint32_t>(std::strlen(name));
  const size_t n = std::min<size_t>(std::strlen(name), size - 1);
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}
