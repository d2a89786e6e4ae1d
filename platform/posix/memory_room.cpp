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
  // A control group's limit (version 2, then version 1, whose "no limit" is a huge number).
  take(Left(ReadNumber("/sys/fs/cgroup/memory.max"), ReadNumber("/sys/fs/cgroup/memory.current")));
  take(Left(ReadNumber("/sys/fs/cgroup/memory/memory.limit_in_bytes"),
            ReadNumber("/sys/fs/cgroup/memory/memory.usage_in_bytes")));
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
