// Real windows: GsCreateWindow makes a hidden top-level window of a class of this module.
// Handles are handed out in their 16-bit form (the low word of the HWND), which Windows takes
// for the full handle, so a version target (high 16 bits 0) can name such a window.
#include <windows.h>

#include "platform/win32/loaded_module.h"
#include "platform/window_handles.h"

namespace {

constexpr char kClassName[] = "GridsendHostWindow";

bool RegisterOnce() {
  static const bool registered = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = gs::platform::LoadedModule();
    c.lpszClassName = kClassName;
    return RegisterClassA(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

HWND Window(uintptr_t window) { return reinterpret_cast<HWND>(window); }

}  // namespace

extern "C" {

GS_API uintptr_t GS_WINAPI GsCreateWindow(void) {
  if (!RegisterOnce()) return 0;
  HWND w = CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           gs::platform::LoadedModule(), nullptr);
  if (w == nullptr) return 0;
  const uintptr_t shortForm = reinterpret_cast<uintptr_t>(w) & 0xFFFFu;
  // The short form names the same window; should a system refuse it, no window is issued.
  if (shortForm == 0 || !IsWindow(Window(shortForm))) {
    DestroyWindow(w);
    return 0;
  }
  return shortForm;
}

GS_API int GS_WINAPI GsDestroyWindow(uintptr_t window) {
  return window != 0 && DestroyWindow(Window(window)) ? 1 : 0;
}

GS_API int GS_WINAPI GsIsWindow(uintptr_t window) {
  return window != 0 && IsWindow(Window(window)) ? 1 : 0;
}

GS_API int GS_WINAPI GsSetWindowText(uintptr_t window, const char* text) {
  if (window == 0) return 0;
  return SetWindowTextA(Window(window), text != nullptr ? text : "") ? 1 : 0;
}

GS_API int GS_WINAPI GsGetWindowText(uintptr_t window, char* buffer, int size) {
  if (window == 0 || buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  return GetWindowTextA(Window(window), buffer, size);
}

}
