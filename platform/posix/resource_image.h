// The resources of a module on POSIX. Each of our libraries carries the .res file that windres
// compiles from its .rc, embedded whole in an ELF section named ".gsres". These helpers find
// that section in a module's file and the resources in it. A file's version resource is read
// from the file anew on every call, as Windows does; strings come from the loaded module's
// own image, so they stay right even when the file is replaced while it is loaded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gsplatform {

inline constexpr const char* kResourceSection = ".gsres";
inline constexpr uint16_t kResourceString = 6;    // RT_STRING
inline constexpr uint16_t kResourceVersion = 16;  // RT_VERSION
inline constexpr uint16_t kLanguageUsEnglish = 0x0409;

// The full path of the module's file; module 0 is the program. False when unknown.
bool ModulePath(uintptr_t module, std::string& path);

// The contents of the file's resource section. False when the file cannot be read, is no
// little-endian ELF file or has no such section.
bool ReadResourceSection(const std::string& path, std::vector<uint8_t>& section);

// The resource section of a loaded module (0: the program) in its memory image; its place is
// found in the module's file on the first call and kept. False when the module has none.
bool LoadedResourceSection(uintptr_t module, std::span<const uint8_t>& section);

// The data of the resource with a numeric type and name in a .res image. Among several
// languages, preferred wins, else the first. False when there is none or the image is torn.
bool FindResource(std::span<const uint8_t> image, uint16_t type, uint16_t name,
                  uint16_t preferred, std::span<const uint8_t>& data);

// Reads 16-bit and 32-bit little-endian fields.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t GetU64(const uint8_t* p) {
  return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}

}  // namespace gsplatform
