// Win32: the commit charge still allowed (physical memory and page file) and the address space
// left to the process, whichever is less.
#include "platform/memory_room.h"

#include <windows.h>

#include <algorithm>

extern "C" GS_API uint64_t GS_WINAPI GsMemoryRoom(void) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return std::min<uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual);
}

// No control groups: a job object's limit shows in the commit charge it allows.
extern "C" GS_API int GS_WINAPI GsGroupMemory(uint64_t* limit, uint64_t* room) {
  *limit = 0;
  *room = 0;
  return 0;
}

extern "C" GS_API void GS_WINAPI GsGiveBackPages(void* start, size_t size) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const uintptr_t page = info.dwPageSize;
  if (page == 0 || start == nullptr) return;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) / page * page;
  // MEM_RESET: the pages' contents are no longer wanted; they stay committed.
  if (end > first)
    VirtualAlloc(reinterpret_cast<void*>(first), end - first, MEM_RESET, PAGE_READWRITE);
}
