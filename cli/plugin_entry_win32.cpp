// The command binds the plug-in as a host application does: gridsend.dll is loaded with
// LoadLibraryA from beside the program and its exports are found with GetProcAddress.
//
// The plug-in shows real message boxes. So that the command behaves as on every other system
// (messages on standard error, the date question answered by --mixed-dates or on the
// terminal), a CBT hook on this thread reads each box as it is activated, hands its text and
// style to the command's box handler (cli/host_ui.h) and presses the button that answers.
#include <windows.h>

#include <cstring>
#include <string>

#include "cli/plugin_entry.h"
#include "platform/user_interface.h"

namespace gs::cli {
namespace {

using ExportDataFn = uint16_t(__stdcall*)(uint32_t, uint32_t, GsWindow, GsSheet, int32_t, int32_t,
                                          int32_t, int32_t, const char*, const char*, uint32_t,
                                          uint32_t, uint32_t);
using IdentifyFn = uint32_t(__stdcall*)(GsVersionTarget, uint16_t*);

ExportDataFn exportData = nullptr;
IdentifyFn identify = nullptr;
HHOOK boxHook = nullptr;

// The parts of a message box: its text is the static control 0xFFFF; the icon control's
// number differs between systems.
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconIds[] = {20, 0x440};

bool IsMessageBox(HWND window) {
  char name[16] = {};
  return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0 &&
         GetDlgItem(window, kBoxTextId) != nullptr;
}

uint32_t BoxStyle(HWND box) {
  uint32_t style = GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr
                       ? GS_MB_YESNO
                       : GS_MB_OK;
  HICON stop = LoadIcon(nullptr, IDI_HAND);
  HICON question = LoadIcon(nullptr, IDI_QUESTION);
  for (int id : kBoxIconIds) {
    HWND icon = GetDlgItem(box, id);
    if (icon == nullptr) continue;
    HICON shown = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
    if (shown != nullptr && shown == stop) style |= GS_MB_ICONHAND;
    if (shown != nullptr && shown == question) style |= GS_MB_ICONQUESTION;
  }
  return style;
}

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  static bool answering = false;
  if (code == HCBT_ACTIVATE && !answering) {
    HWND box = reinterpret_cast<HWND>(wParam);
    if (IsMessageBox(box)) {
      char text[1024] = {};
      GetWindowTextA(GetDlgItem(box, kBoxTextId), text, sizeof text);
      answering = true;
      const int answer = GsMessageBox(text, BoxStyle(box));
      answering = false;
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    }
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

std::string LastErrorText() {
  char text[256] = {};
  const DWORD error = GetLastError();
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     0, text, sizeof text, nullptr) == 0)
    return "error " + std::to_string(error);
  std::string s = text;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

bool BindPlugin(std::string& error) {
  if (exportData != nullptr && identify != nullptr) return true;
  HMODULE plugin = LoadLibraryA("gridsend.dll");
  if (plugin == nullptr) {
    error = "cannot load gridsend.dll: " + LastErrorText();
    return false;
  }
  exportData = reinterpret_cast<ExportDataFn>(
      reinterpret_cast<void*>(GetProcAddress(plugin, "_ExportData")));
  identify = reinterpret_cast<IdentifyFn>(
      reinterpret_cast<void*>(GetProcAddress(plugin, "_IdentifyDLLVersion")));
  if (exportData == nullptr || identify == nullptr) {
    error = "gridsend.dll lacks _ExportData or _IdentifyDLLVersion";
    exportData = nullptr;
    identify = nullptr;
    FreeLibrary(plugin);
    return false;
  }
  // The plug-in stays loaded for the life of the command, as in a host.
  if (boxHook == nullptr)
    boxHook = SetWindowsHookExA(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
  return true;
}

uint16_t CallExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet, int32_t col1,
                        int32_t row1, int32_t col2, int32_t row2, const char* path,
                        const char* fileType) {
  return exportData(a1, a2, window, sheet, col1, row1, col2, row2, path, fileType, 0, 0, 0);
}

uint32_t CallIdentifyVersion(GsVersionTarget target, uint16_t* lengthOut) {
  return identify(target, lengthOut);
}

namespace {

// An engine call by name from the engine the plug-in has loaded; null where it lacks it.
template <typename Fn>
Fn EngineCall(const char* name) {
  HMODULE engine = GetModuleHandleA("TBLW32.dll");
  if (engine == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, name)));
}

}  // namespace

bool SetEngineStrict(bool on) {
  auto set = EngineCall<int32_t(__stdcall*)(int32_t)>("TBW_SetStrict");
  return set != nullptr && set(on ? 1 : 0) >= 0;
}

bool SetEngineRecordLimit(int32_t limit) {
  auto set = EngineCall<int32_t(__stdcall*)(int32_t)>("TBW_SetRecordLimit");
  return set != nullptr && set(limit) >= 0;
}

int32_t EngineNote(int32_t index, int32_t& variable, std::string& text) {
  variable = -1;
  text.clear();
  auto get = EngineCall<int32_t(__stdcall*)(int32_t, int32_t*, char*, int32_t)>(
      "TBW_GetLastNote");
  if (get == nullptr) return -1;
  char buffer[kNoteBytes];
  const int32_t count = get(index, &variable, buffer, sizeof buffer);
  text = buffer;
  return count;
}

int32_t EngineField(int32_t column, FieldChoice* field) {
  auto get = EngineCall<int32_t(__stdcall*)(int32_t, int32_t*, int32_t*, int32_t*)>(
      "TBW_GetLastField");
  if (get == nullptr) return -1;
  return get(column, &field->type, &field->width, &field->decimals);
}

}  // namespace gs::cli
