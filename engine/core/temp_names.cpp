#include "engine/core/temp_names.h"

#include "platform/temp_files.h"

namespace tblw {
namespace {

constexpr std::string_view kPrefix = ".tblw-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kUniqueDigits = 16;

std::string HostForFiles() {
  char host[80];
  GsHostNameForFiles(host, sizeof host);
  return host;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string TempFileName() {
  char name[GS_TEMP_NAME_SIZE];
  GsNewTempFileName(name, sizeof name);
  return name;
}

std::optional<TempNameParts> ParseTempFileName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // From the end: the unique digits, the process, and the host before them (which may hold
  // neither '-' nor anything but the characters GsHostNameForFiles keeps).
  if (rest.size() < kUniqueDigits + 1) return std::nullopt;
  for (char c : rest.substr(rest.size() - kUniqueDigits)) {
    if (!IsHexDigit(c)) return std::nullopt;
  }
  rest.remove_suffix(kUniqueDigits);
  if (rest.back() != '-') return std::nullopt;
  rest.remove_suffix(1);
  const size_t dash = rest.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  const std::string_view digits = rest.substr(dash + 1);
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  TempNameParts parts;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    parts.pid = parts.pid * 10 + static_cast<unsigned long>(c - '0');
  }
  parts.host = rest.substr(0, dash);
  for (char c : parts.host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!plain) return std::nullopt;
  }
  return parts;
}

void RemoveLeftovers(const std::string& directory) {
  struct Sweep {
    const std::string& directory;
    std::string host = HostForFiles();
    unsigned long self = GsProcessId();
  } sweep{directory};
  GsForEachDirectoryEntry(
      directory.c_str(),
      [](const char* name, void* context) {
        auto& s = *static_cast<Sweep*>(context);
        const auto parts = ParseTempFileName(name);
        if (!parts || parts->host != s.host || parts->pid == s.self ||
            GsProcessRuns(parts->pid) != 0) {
          return 0;
        }
        (void)GsRemoveRegularFile((s.directory + name).c_str());
        return 0;
      },
      &sweep);
}

}  // namespace tblw
