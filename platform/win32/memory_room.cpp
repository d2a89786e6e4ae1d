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
