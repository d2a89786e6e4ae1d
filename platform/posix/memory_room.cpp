// POSIX (Linux): the kernel's estimate of available memory and free swap, the control group's
// limit less its use, and the address-space limit less the process's size. Where the kernel
// gives none of them (no /proc), the room is not known.
#include "platform/memory_room.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first number in the file, or in the line of /proc/meminfo that starts with key (in kB
// there); none when the file or the line is missing or holds "max".
std::optional<uint64_t> ReadNumber(const char* path, const char* key = nullptr) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return std::nullopt;
  std::optional<uint64_t> found;
  char line[256];
  const std::size_t keyLength = key != nullptr ? std::strlen(key) : 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (key != nullptr && std::strncmp(line, key, keyLength) != 0) continue;
    unsigned long long v = 0;
    if (std::sscanf(line + keyLength, " %llu", &v) == 1)
      found = key != nullptr ? static_cast<uint64_t>(v) * 1024 : static_cast<uint64_t>(v);
    break;
  }
  std::fclose(f);
  return found;
}

// Version 1 says "no limit" with a number near 2^63.
constexpr uint64_t kNoLimit = uint64_t{1} << 62;

// The process's own control group directory for one hierarchy, as this mount namespace shows
// it: the group's path in /proc/self/cgroup under the hierarchy's mount point, less the part
// of the path above the mount's root.
struct GroupDirectory {
  std::string mount;  // the hierarchy's mount point; the walk up stops there
  std::string group;  // mount + the group's path below it
  bool v2 = false;
};

// A field of /proc/self/mountinfo, with its octal escapes (\040 for a blank) undone.
std::string Unescaped(std::string_view field) {
  std::string out;
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        octal(field[i + 1]) && octal(field[i + 2]) && octal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<std::string_view> Split(std::string_view line, char by) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t next = line.find(by, at);
    parts.push_back(line.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// Whether list (words separated by `by`) holds word.
bool HasWord(std::string_view list, std::string_view word, char by = ',') {
  for (std::string_view w : Split(list, by)) {
    if (w == word) return true;
  }
  return false;
}

std::string ReadLines(const char* path) {
  std::string text;
  if (std::FILE* f = std::fopen(path, "re")) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    std::fclose(f);
  }
  return text;
}

// The memory group directories of this process: version 2's unified group (where it has the
// memory controller) and version 1's memory hierarchy.
std::vector<GroupDirectory> MemoryGroups() {
  std::string v2Path, v1Path;
  bool hasV2 = false, hasV1 = false;
  // The texts outlive the views that Split gives into them.
  const std::string cgroups = ReadLines("/proc/self/cgroup");
  const std::string mounts = ReadLines("/proc/self/mountinfo");
  for (std::string_view line : Split(cgroups, '\n')) {
    const size_t a = line.find(':');
    const size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(a + 1, b - a - 1);
    const std::string_view path = line.substr(b + 1);
    if (line.substr(0, a) == "0" && controllers.empty()) {
      v2Path = path;
      hasV2 = true;
    } else if (HasWord(controllers, "memory")) {
      v1Path = path;
      hasV1 = true;
    }
  }
  std::vector<GroupDirectory> groups;
  for (std::string_view line : Split(mounts, '\n')) {
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> front = Split(line.substr(0, dash), ' ');
    const std::vector<std::string_view> back = Split(line.substr(dash + 3), ' ');
    if (front.size() < 5 || back.size() < 3) continue;
    const bool v2 = back[0] == "cgroup2" && hasV2;
    const bool v1 = back[0] == "cgroup" && hasV1 && HasWord(back[2], "memory");
    if (!v2 && !v1) continue;
    const std::string root = Unescaped(front[3]);
    const std::string mount = Unescaped(front[4]);
    const std::string& path = v2 ? v2Path : v1Path;
    GroupDirectory g{mount, mount, v2};
    // A group outside the mount's root (another namespace's view) is not in this mount.
    if (root == "/") {
      if (path != "/") g.group += path;
    } else if (path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/')) {
      g.group += path.substr(root.size());
    } else {
      continue;
    }
    // Version 2's memory files exist only where the memory controller is on.
    if (v2) {
      const std::string controllers = ReadLines((mount + "/cgroup.controllers").c_str());
      if (!HasWord(Split(controllers, '\n')[0], "memory", ' ')) continue;
    }
    groups.push_back(std::move(g));
    if (v2) hasV2 = false;  // the first mount of each hierarchy is enough
    if (v1) hasV1 = false;
  }
  return groups;
}

// A number from a line "key N" of a group's memory.stat.
std::optional<uint64_t> StatNumber(const std::string& directory, const char* key) {
  const std::string text = ReadLines((directory + "/memory.stat").c_str());
  const std::string_view want(key);
  for (std::string_view line : Split(text, '\n')) {
    if (line.size() > want.size() && line.starts_with(want) && line[want.size()] == ' ') {
      unsigned long long v = 0;
      if (std::sscanf(std::string(line.substr(want.size())).c_str(), " %llu", &v) == 1) return v;
    }
  }
  return std::nullopt;
}

}  // namespace

extern "C" GS_API int GS_WINAPI GsGroupMemory(uint64_t* limit, uint64_t* room) {
  *limit = 0;
  *room = 0;
  bool found = false;
  for (const GroupDirectory& g : MemoryGroups()) {
    const bool v2 = g.v2;
    // From the process's own group up to the hierarchy's root: a parent's limit holds too.
    for (std::string dir = g.group;;) {
      std::optional<uint64_t> lim, used, reclaimable;
      if (v2) {
        lim = ReadNumber((dir + "/memory.max").c_str());
        const std::optional<uint64_t> high = ReadNumber((dir + "/memory.high").c_str());
        if (high && (!lim || *high < *lim)) lim = high;
        used = ReadNumber((dir + "/memory.current").c_str());
        reclaimable = StatNumber(dir, "inactive_file");
      } else {
        lim = ReadNumber((dir + "/memory.limit_in_bytes").c_str());
        used = ReadNumber((dir + "/memory.usage_in_bytes").c_str());
        reclaimable = StatNumber(dir, "total_inactive_file");
      }
      if (lim && *lim < kNoLimit && used) {
        // Page cache the kernel drops before it ends anything is room too.
        const uint64_t inUse = *used - std::min(*used, reclaimable.value_or(0));
        const uint64_t left = *lim > inUse ? *lim - inUse : 0;
        if (!found || left < *room) {
          *room = left;
          *limit = *lim;
        }
        found = true;
      }
      if (dir.size() <= g.mount.size()) break;
      const size_t slash = dir.find_last_of('/');
      if (slash == std::string::npos || slash < g.mount.size()) break;
      dir.resize(std::max(slash, g.mount.size()));
    }
  }
  return found ? 1 : 0;
}

namespace {

// The room a limit leaves over a use; none when either is unknown.
std::optional<uint64_t> Left(std::optional<uint64_t> limit, std::optional<uint64_t> used) {
  if (!limit || !used) return std::nullopt;
  return *limit > *used ? *limit - *used : 0;
}

}  // namespace

extern "C" GS_API uint64_t GS_WINAPI GsMemoryRoom(void) {
  std::optional<uint64_t> room;
  const auto take = [&](std::optional<uint64_t> r) {
    if (r) room = room ? std::min(*room, *r) : *r;
  };
  const std::optional<uint64_t> available = ReadNumber("/proc/meminfo", "MemAvailable:");
  const std::optional<uint64_t> swap = ReadNumber("/proc/meminfo", "SwapFree:");
  if (available) take(*available + swap.value_or(0));
  // The limits of the process's own control group and of every group above it.
  uint64_t groupLimit = 0, groupRoom = 0;
  if (GsGroupMemory(&groupLimit, &groupRoom) != 0) take(groupRoom);
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::optional<uint64_t> pages = ReadNumber("/proc/self/statm");
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages && pageSize > 0)
      take(Left(static_cast<uint64_t>(limit.rlim_cur), *pages * static_cast<uint64_t>(pageSize)));
  }
  return room.value_or(0);
}

extern "C" GS_API void GS_WINAPI GsGiveBackPages(void* start, size_t size) {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || start == nullptr) return;
  const auto p = static_cast<uintptr_t>(page);
  const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + p - 1) / p * p;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) / p * p;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
