#include "platform/posix/resource_image.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace gsplatform {
namespace {

// Closes the descriptor on every path.
struct File {
  explicit File(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd >= 0) ::close(fd);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool read(uint64_t offset, void* data, size_t size) const {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
      ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
      if (n <= 0) return false;
      p += n;
      offset += static_cast<uint64_t>(n);
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  int fd;
};

// A section header, whichever ELF class the file has.
struct Section {
  uint32_t name = 0;
  uint64_t flags = 0;
  uint64_t address = 0;  // where the loader puts it, relative to the module for ET_DYN
  uint64_t offset = 0;
  uint64_t size = 0;
};

constexpr uint64_t kSectionAllocated = 0x2;  // SHF_ALLOC
constexpr uint16_t kSharedObject = 3;        // ET_DYN: addresses relative to the load base

constexpr uint64_t kSectionLimit = 64u << 20;  // no resource section is anywhere near this

constexpr uint64_t kNameTableLimit = 1u << 20;  // section names read at once
// 65,535 headers of 64 bytes, the most an ELF file with standard headers has.
constexpr size_t kHeaderTableLimit = size_t{65535} * 64;

// One section header of the file's table, at least 64 (ELF64) or 40 (ELF32) bytes at h.
void ParseSectionHeader(const uint8_t* h, bool is64, Section& s) {
  s.name = GetU32(h);
  s.flags = is64 ? GetU64(h + 8) : GetU32(h + 8);
  s.address = is64 ? GetU64(h + 16) : GetU32(h + 12);
  s.offset = is64 ? GetU64(h + 24) : GetU32(h + 16);
  s.size = is64 ? GetU64(h + 32) : GetU32(h + 20);
}

// A resource type or name: a 16-bit ID (0xFFFF, id) or a UTF-16 string, which we skip.
bool ReadId(std::span<const uint8_t> h, size_t& at, bool& numeric, uint16_t& id) {
  if (at + 2 > h.size()) return false;
  if (GetU16(&h[at]) == 0xFFFF) {
    if (at + 4 > h.size()) return false;
    numeric = true;
    id = GetU16(&h[at + 2]);
    at += 4;
    return true;
  }
  numeric = false;
  while (at + 2 <= h.size()) {
    uint16_t c = GetU16(&h[at]);
    at += 2;
    if (c == 0) return true;
  }
  return false;
}

}  // namespace

bool ModulePath(uintptr_t module, std::string& path) {
  Dl_info info{};
  bool program = module == 0;
  if (!program) {
    if (dladdr(reinterpret_cast<const void*>(module), &info) == 0 || info.dli_fname == nullptr)
      return false;
    // The loader names the program by its argv[0] (or not at all): take its file instead.
    Dl_info main{};
    const void* mainHeaders = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
    program = info.dli_fname[0] == '\0' ||
              (dladdr(mainHeaders, &main) != 0 && main.dli_fbase == info.dli_fbase);
  }
  const char* name = program ? "/proc/self/exe" : info.dli_fname;
  // Freed also when the copy runs out of memory.
  const std::unique_ptr<char, decltype(&std::free)> full(::realpath(name, nullptr), &std::free);
  if (full == nullptr) return false;
  path = full.get();
  return true;
}

namespace {

// The header of the file's resource section and the file's ELF type.
bool FindResourceSection(const File& file, Section& found, uint16_t& type) {
  if (file.fd < 0) return false;
  uint8_t e[64];
  if (!file.read(0, e, sizeof e)) return false;
  if (std::memcmp(e, "\x7F" "ELF", 4) != 0 || e[5] != 1) return false;  // little-endian only
  const bool is64 = e[4] == 2;
  if (!is64 && e[4] != 1) return false;
  type = GetU16(e + 0x10);
  const uint64_t shoff = is64 ? GetU64(e + 0x28) : GetU32(e + 0x20);
  const uint16_t shentsize = GetU16(e + (is64 ? 0x3A : 0x2E));
  const uint16_t shnum = GetU16(e + (is64 ? 0x3C : 0x30));
  const uint16_t shstrndx = GetU16(e + (is64 ? 0x3E : 0x32));
  if (shoff == 0 || shstrndx >= shnum || shentsize < (is64 ? 64 : 40)) return false;

  // The section headers and their names in one read each (two of dozens of small reads):
  // every version query and every module's first string reads them.
  const size_t tableBytes = size_t{shnum} * shentsize;
  if (tableBytes > kHeaderTableLimit) return false;  // not a table a linker writes
  std::vector<uint8_t> headers(tableBytes);
  if (!file.read(shoff, headers.data(), headers.size())) return false;
  const auto header = [&](uint16_t i) {
    Section s;
    ParseSectionHeader(&headers[size_t{i} * shentsize], is64, s);
    return s;
  };
  const Section names = header(shstrndx);
  const size_t wanted = std::strlen(kResourceSection) + 1;
  // The names section is small (a few hundred bytes); a larger one is read as far as the
  // limit, and a name past that by itself.
  std::vector<char> table(static_cast<size_t>(names.size < kNameTableLimit ? names.size
                                                                          : kNameTableLimit));
  if (!table.empty() && !file.read(names.offset, table.data(), table.size())) table.clear();
  for (uint16_t i = 0; i < shnum; ++i) {
    const Section s = header(i);
    if (s.name >= names.size || names.size - s.name < wanted) continue;
    char name[16];
    if (s.name + wanted <= table.size()) {
      std::memcpy(name, &table[s.name], wanted);
    } else if (!file.read(names.offset + s.name, name, wanted)) {
      continue;
    }
    if (std::memcmp(name, kResourceSection, wanted) != 0) continue;
    if (s.size > kSectionLimit) return false;
    found = s;
    return true;
  }
  return false;
}

}  // namespace

bool ReadResourceSection(const std::string& path, std::vector<uint8_t>& section) {
  File file(path);
  Section s;
  uint16_t type = 0;
  if (!FindResourceSection(file, s, type)) return false;
  section.assign(static_cast<size_t>(s.size), 0);
  return file.read(s.offset, section.data(), section.size());
}

bool LoadedResourceSection(uintptr_t module, std::span<const uint8_t>& section) {
  // Where each loaded module's section lies: found once in its file, then read in memory.
  struct Known {
    uintptr_t base;
    std::span<const uint8_t> section;
  };
  static std::vector<Known> known;
  uintptr_t base = module;
  if (base == 0) {
    Dl_info main{};
    if (dladdr(reinterpret_cast<const void*>(::getauxval(AT_PHDR)), &main) == 0) return false;
    base = reinterpret_cast<uintptr_t>(main.dli_fbase);
  }
  for (const Known& k : known) {
    if (k.base == base) {
      section = k.section;
      return true;
    }
  }
  std::string path;
  if (!ModulePath(module, path)) return false;
  File file(path);
  Section s;
  uint16_t type = 0;
  if (!FindResourceSection(file, s, type) || (s.flags & kSectionAllocated) == 0) return false;
  const uintptr_t at = (type == kSharedObject ? base : 0) + static_cast<uintptr_t>(s.address);
  section = {reinterpret_cast<const uint8_t*>(at), static_cast<size_t>(s.size)};
  known.push_back({base, section});
  return true;
}

bool FindResource(std::span<const uint8_t> image, uint16_t type, uint16_t name, uint16_t preferred,
                  std::span<const uint8_t>& data) {
  bool found = false;
  size_t at = 0;
  // Each entry: DataSize, HeaderSize, TYPE, NAME, (DWORD align), DataVersion, MemoryFlags,
  // LanguageId, Version, Characteristics, then the data, DWORD aligned.
  while (image.size() - at >= 8) {
    const uint32_t dataSize = GetU32(&image[at]);
    const uint32_t headerSize = GetU32(&image[at + 4]);
    if (headerSize < 16 || headerSize > image.size() - at ||
        dataSize > image.size() - at - headerSize)
      return found;
    std::span<const uint8_t> header = image.subspan(at, headerSize);
    size_t h = 8;
    bool typeNumeric = false, nameNumeric = false;
    uint16_t typeId = 0, nameId = 0;
    if (!ReadId(header, h, typeNumeric, typeId) || !ReadId(header, h, nameNumeric, nameId))
      return found;
    h = (h + 3) & ~size_t{3};
    if (h + 8 > header.size()) return found;
    const uint16_t language = GetU16(&header[h + 6]);
    if (typeNumeric && nameNumeric && typeId == type && nameId == name) {
      if (!found || language == preferred) {
        data = image.subspan(at + headerSize, dataSize);
        found = true;
        if (language == preferred) return true;
      }
    }
    size_t next = at + headerSize + ((size_t{dataSize} + 3) & ~size_t{3});
    if (next <= at || next > image.size()) break;
    at = next;
  }
  return found;
}

}  // namespace gsplatform
