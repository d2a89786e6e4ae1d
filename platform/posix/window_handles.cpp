#include "platform/window_handles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {
// Handles are issued from 1 upwards below 65,536; a destroyed handle is issued again only
// after every other free handle has been, so a stale handle stays no window for long.
constexpr uintptr_t kLastHandle = 0xFFFF;
std::map<uintptr_t, std::string> windows;
uintptr_t lastIssued = 0;
}  // namespace

uintptr_t GS_WINAPI GsCreateWindow(void) {
  for (uintptr_t tries = 0; tries < kLastHandle; ++tries) {
    lastIssued = lastIssued >= kLastHandle ? 1 : lastIssued + 1;
    if (windows.find(lastIssued) == windows.end()) {
      try {
        windows.emplace(lastIssued, std::string());
      } catch (...) {
        return 0;  // out of memory: no window, never an exception into a caller
      }
      return lastIssued;
    }
  }
  return 0;
}

int GS_WINAPI GsDestroyWindow(uintptr_t window) { return windows.erase(window) != 0; }

int GS_WINAPI GsIsWindow(uintptr_t window) { return windows.find(window) != windows.end(); }

int GS_WINAPI GsSetWindowText(uintptr_t window, const char* text) {
  auto it = windows.find(window);
  if (it == windows.end()) return 0;
  try {
    it->second = text ? text : "";
  } catch (...) {
    return 0;  // out of memory: the text stays as it was
  }
  return 1;
}

int GS_WINAPI GsGetWindowText(uintptr_t window, char* buffer, int size) {
  auto it = windows.find(window);
  if (it == windows.end() || buffer == nullptr || size < 1) return 0;
  const size_t n = std::min(it->second.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
