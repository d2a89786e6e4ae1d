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

namespace {

// Decimal digits, at most `most` of them, into value; false for anything else.
template <typename Number>
bool ParseDigits(std::string_view digits, size_t most, Number* value) {
  if (digits.empty() || digits.size() > most) return false;
  Number v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<Number>(c - '0');
    if (v > (static_cast<Number>(-1) - d) / 10) return false;
    v = v * 10 + d;
  }
  *value = v;
  return true;
}

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '_';
}

}  // namespace

std::optional<TempNameParts> ParseTempFileName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // From the end: the unique digits, then HOST-PID or HOST-PID-NS (a host holds no '-').
  if (rest.size() < kUniqueDigits + 1) return std::nullopt;
  for (char c : rest.substr(rest.size() - kUniqueDigits)) {
    if (!IsHexDigit(c)) return std::nullopt;
  }
  rest.remove_suffix(kUniqueDigits);
  if (rest.back() != '-') return std::nullopt;
  rest.remove_suffix(1);
  TempNameParts parts;
  const size_t first = rest.find('-');
  if (first == std::string_view::npos || first == 0) return std::nullopt;
  parts.host = rest.substr(0, first);
  for (char c : parts.host) {
    if (!IsHostCharacter(c)) return std::nullopt;
  }
  std::string_view ids = rest.substr(first + 1);
  const size_t second = ids.find('-');
  if (!ParseDigits(ids.substr(0, second), 10, &parts.pid)) return std::nullopt;
  if (second != std::string_view::npos &&
      (!ParseDigits(ids.substr(second + 1), 20, &parts.space) || parts.space == 0)) {
    return std::nullopt;
  }
  return parts;
}

void RemoveLeftovers(const std::string& directory) {
  struct Sweep {
    const std::string& directory;
    std::string host = HostForFiles();
    unsigned long self = GsProcessId();
    unsigned long long space = GsProcessNamespace();
    std::string path{};
  } sweep{directory};
  GsForEachDirectoryEntry(
      directory.c_str(),
      [](const char* name, void* context) {
        auto& s = *static_cast<Sweep*>(context);
        const auto parts = ParseTempFileName(name);
        if (!parts || parts->host != s.host) return 0;
        const bool ourSpace = parts->space == s.space;
        if (ourSpace && parts->pid == s.self) return 0;
        s.path = s.directory + name;
        bool ended = false;
        if (parts->space == 0) {
          // A name without a namespace: judged by its process only where this system has no
          // namespaces either (else it is an earlier release's, from any container).
          ended = s.space == 0 && GsProcessRuns(parts->pid) == 0;
        } else if (ourSpace) {
          // A process of this namespace is judged by its number, and its claim still counts
          // (a child it forked may hold the file).
          ended = GsProcessRuns(parts->pid) == 0 &&
                  GsTempFileOwner(s.path.c_str()) != GS_OWNER_HOLDS;
        } else {
          // Another container's number means nothing here: only its claim, seen to be gone.
          ended = GsTempFileOwner(s.path.c_str()) == GS_OWNER_GONE;
        }
        if (ended) (void)GsRemoveRegularFile(s.path.c_str());
        return 0;
      },
      &sweep);
}

}  // namespace tblw
