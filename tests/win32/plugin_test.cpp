// gridsend.dll as a host sees it: loaded with LoadLibraryA, its exports found by name and by
// ordinal, its version text in a buffer and in a real window, and the real message boxes of an
// export run, read and answered by a CBT hook on this thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "wkgrid/wkgrid.h"

namespace {

using IdentifyFn = uint32_t(__stdcall*)(uintptr_t, uint16_t*);
using ExportDataFn = uint16_t(__stdcall*)(uint32_t, uint32_t, uintptr_t, uintptr_t, int32_t,
                                          int32_t, int32_t, int32_t, const char*, const char*,
                                          uint32_t, uint32_t, uint32_t);
using ExportPageFn = uint16_t(__stdcall*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                          uint32_t, uint32_t, uint32_t);

// Loaded on the first call and not freed here, so state kept inside the plug-in carries over from
// one test to the next. A failed load is kept as null too.
HMODULE Plugin() {
  static HMODULE plugin = LoadLibraryA("gridsend.dll");
  return plugin;
}

// Going through void* lets Fn be a function type or plain void*, which the tests use to compare
// addresses. A name that is not exported gives null.
template <typename Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Plugin(), name)));
}

// MAKEINTRESOURCEA puts the number in the low word of a pointer whose high part is 0, which
// GetProcAddress reads as an ordinal instead of a name.
template <typename Fn>
Fn Export(int ordinal) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(Plugin(), MAKEINTRESOURCEA(ordinal))));
}

// Windows supplies the language name and may word it differently from system to system, so the
// expected text is built at run time. The two spaces surround a blank revision letter.
std::string ExpectedVersionText() {
  char language[64] = {};
  VerLanguageNameA(0x0409, language, 39);
  return std::string("DLL version 1.00  (") + language + ")";
}

std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Without WS_VISIBLE the window never shows. Its title "before" lets a test see that the text was
// replaced.
HWND HiddenWindow() {
  return CreateWindowExA(0, "STATIC", "before", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         nullptr, nullptr);
}

TEST(PluginExports, NamesAndOrdinalsNameTheSameFunctions) {
  ASSERT_NE(Plugin(), nullptr);
  const struct {
    const char* name;
    int ordinal;
  } exports[] = {{"_IdentifyDLLVersion", 1}, {"_ExportData", 2}, {"_ExportPage", 3}};
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    void* byName = Export<void*>(e.name);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, Export<void*>(e.ordinal));
  }
  // Only the undecorated names: a host never sees the stdcall decoration.
  EXPECT_EQ(Export<void*>("_IdentifyDLLVersion@8"), nullptr);
  EXPECT_EQ(Export<void*>("__IdentifyDLLVersion@8"), nullptr);
  EXPECT_EQ(Export<void*>(4), nullptr);
}

TEST(PluginExports, ExportPageReadsNothingAndAnswersZero) {
  auto page = Export<ExportPageFn>(3);
  ASSERT_NE(page, nullptr);
  // Small numbers stand in every place, so using one of them as an address would fault.
  EXPECT_EQ(page(1, 2, 3, 4, 5, 6, 7, 8), 0);
}

TEST(IdentifyDllVersion, TextIntoABufferByNameAndByOrdinal) {
  const std::string expected = ExpectedVersionText();
  for (IdentifyFn identify : {Export<IdentifyFn>("_IdentifyDLLVersion"), Export<IdentifyFn>(1)}) {
    ASSERT_NE(identify, nullptr);
    char text[66];
    // With no zero byte in the buffer beforehand, the comparison below holds only if the call
    // writes the NUL itself.
    std::memset(text, 'x', sizeof text);
    uint16_t length = 0xFFFF;
    EXPECT_EQ(identify(reinterpret_cast<uintptr_t>(text), &length), 65536u);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(length, expected.size());
  }
}

TEST(IdentifyDllVersion, NoTargetOrNoLengthOut) {
  auto identify = Export<IdentifyFn>("_IdentifyDLLVersion");
  ASSERT_NE(identify, nullptr);
  uint16_t length = 0;
  EXPECT_EQ(identify(0, &length), 65536u);
  EXPECT_EQ(length, ExpectedVersionText().size());

  char text[66] = {};
  EXPECT_EQ(identify(reinterpret_cast<uintptr_t>(text), nullptr), 65536u);
  EXPECT_EQ(text, ExpectedVersionText());
}

TEST(IdentifyDllVersion, RealWindowByItsShortHandle) {
  auto identify = Export<IdentifyFn>("_IdentifyDLLVersion");
  ASSERT_NE(identify, nullptr);
  HWND window = HiddenWindow();
  ASSERT_NE(window, nullptr);
  // A target with the high 16 bits 0 names a window; Windows takes the low word for the handle.
  const uintptr_t shortHandle = reinterpret_cast<uintptr_t>(window) & 0xFFFF;
  uint16_t length = 0;
  EXPECT_EQ(identify(shortHandle, &length), 65536u);
  EXPECT_EQ(WindowText(window), ExpectedVersionText());
  EXPECT_EQ(length, ExpectedVersionText().size());

  // Once destroyed, the same number is no window: nothing is delivered, nothing breaks.
  DestroyWindow(window);
  ASSERT_FALSE(IsWindow(reinterpret_cast<HWND>(shortHandle)));
  length = 0;
  // Version and length are reported even though there is nowhere to put the text.
  EXPECT_EQ(identify(shortHandle, &length), 65536u);
  EXPECT_EQ(length, ExpectedVersionText().size());
}

// ---- Message boxes of the export run ---------------------------------------------------------

struct Box {
  std::string text;
  bool yesNo = false;
  bool okOnly = false;
  bool waitCursor = false;  // the wait cursor was on while the box was up
  HWND owner = nullptr;
};

// What the hook saw and what it should press. Each test has its own, inside the fixture.
struct BoxWatch {
  std::vector<Box> boxes;
  std::deque<int> answers;  // pressed in turn; IDOK or IDNO when none is left
};
// Globals, because Windows passes a hook procedure no context pointer. While watch is null the
// hook only passes events on.
BoxWatch* watch = nullptr;
HHOOK hook = nullptr;

// Runs as a window is about to be activated, with that window in wParam. It records the message
// box, picks the next answer and presses the button, so no box waits for a person.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && watch != nullptr) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    GetClassNameA(box, name, sizeof name);
    // The class name of Windows dialogs, message boxes among them; other windows being activated
    // are ignored.
    if (std::string(name) == "#32770") {
      Box b;
      // 0xFFFF is the control id of a message box's text.
      b.text = WindowText(GetDlgItem(box, 0xFFFF));
      b.yesNo = GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr;
      b.okOnly = GetDlgItem(box, IDOK) != nullptr && !b.yesNo;
      b.waitCursor = GetCursor() == LoadCursor(nullptr, IDC_WAIT);
      b.owner = GetWindow(box, GW_OWNER);
      // A box that no test planned for is still closed, with the answer that does not agree to
      // anything.
      int answer = b.yesNo ? IDNO : IDOK;
      if (!watch->answers.empty()) {
        answer = watch->answers.front();
        watch->answers.pop_front();
      }
      watch->boxes.push_back(b);
      // Posted, not sent: the click waits in the queue until the hook has returned and the box
      // runs its own message loop.
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

class ExportBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    exportData_ = Export<ExportDataFn>("_ExportData");
    ASSERT_NE(exportData_, nullptr);
    window_ = CreateWindowExA(0, "STATIC", "sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    SetActiveWindow(window_);
    watch = &watch_;
    hook = SetWindowsHookExA(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    path_ = std::string(dir) + "gridsend_win32_box_" + std::to_string(GetCurrentProcessId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook);
    watch = nullptr;
    DestroyWindow(window_);
    for (const char* ext : {".db3", ".db", ".xyz", ".xls"}) DeleteFileA((path_ + ext).c_str());
  }

  uint16_t Run(GsSheet sheet, int32_t columns, int32_t rows, const char* type) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    const std::string out = path_ + "." + type;
    return exportData_(1, 1, reinterpret_cast<uintptr_t>(window_), sheet, 1, 1, columns, rows,
                       out.c_str(), type, 0, 0, 0);
  }
  std::string Bytes(const char* type) const {
    std::string bytes;
    if (FILE* f = std::fopen((path_ + "." + type).c_str(), "rb")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
      std::fclose(f);
    }
    return bytes;
  }
  bool Written(const char* type) const {
    return GetFileAttributesA((path_ + "." + type).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  ExportDataFn exportData_ = nullptr;
  HWND window_ = nullptr;
  BoxWatch watch_;
  std::string path_;
};

// One column with two rows of plain numbers. The title may be empty, which the Paradox test relies
// on, and the caller destroys the sheet.
GsSheet TwoNumbers(const char* title) {
  GsSheet sheet = WkCreateSheet(1, 2);
  WkSetTitle(sheet, 1, title);
  WkSetNumber(sheet, 1, 1, 1.5, 0, 0, nullptr);
  WkSetNumber(sheet, 1, 2, 2.5, 0, 0, nullptr);
  return sheet;
}

TEST_F(ExportBoxes, UnsupportedFileTypeIsAnOkBoxWhileTheCursorWaits) {
  GsSheet sheet = TwoNumbers("Amount");
  EXPECT_EQ(Run(sheet, 1, 2, "xyz"), 0);
  ASSERT_EQ(watch_.boxes.size(), 1u);
  EXPECT_EQ(watch_.boxes[0].text, "Unsupported file format");
  EXPECT_TRUE(watch_.boxes[0].okOnly);
  EXPECT_FALSE(Written("xyz"));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  WkDestroySheet(sheet);
}

TEST_F(ExportBoxes, ParadoxWithoutTitlesIsReportedAtTheExit) {
  GsSheet sheet = TwoNumbers("");
  EXPECT_EQ(Run(sheet, 1, 2, "db"), 0);
  ASSERT_EQ(watch_.boxes.size(), 1u);
  EXPECT_EQ(watch_.boxes[0].text, "Error: Paradox file format requires column titles.");
  EXPECT_TRUE(watch_.boxes[0].okOnly);
  // The box is owned by the thread's active window and shown before the wait cursor ends.
  EXPECT_EQ(watch_.boxes[0].owner, window_);
  EXPECT_TRUE(watch_.boxes[0].waitCursor);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  WkDestroySheet(sheet);
}

// The plug-in remembers a Yes, so this test needs one in which the question has not yet been
// answered that way. No therefore comes first; after Yes it could not be tested.
TEST_F(ExportBoxes, DateQuestionAnsweredNoThenYesWhichIsRemembered) {
  // A date column with a time of day in one cell only.
  GsSheet sheet = WkCreateSheet(1, 2);
  WkSetTitle(sheet, 1, "When");
  WkSetNumber(sheet, 1, 1, 2460000.0, 2, 1, "2023-02-24");
  // The fraction .25 is a quarter of a day, the 06:00 in the text; the cell above is a whole day.
  WkSetNumber(sheet, 1, 2, 2460001.25, 2, 3, "2023-02-25 06:00");
  const std::string question =
      "When exported to Paradox or DBase file format, if a date\n column is not homogeneous, "
      "the time portion may got lost.\n\nDo you want to export anyway ?";

  watch_.answers = {IDNO};
  EXPECT_EQ(Run(sheet, 1, 2, "db3"), 0);
  ASSERT_EQ(watch_.boxes.size(), 1u);
  EXPECT_EQ(watch_.boxes[0].text, question);
  EXPECT_TRUE(watch_.boxes[0].yesNo);
  EXPECT_FALSE(Written("db3"));  // No ends the run silently

  watch_.answers = {IDYES};
  EXPECT_EQ(Run(sheet, 1, 2, "db3"), 1);
  // The list grows through the whole test, so 2 means one new box in this run.
  ASSERT_EQ(watch_.boxes.size(), 2u);
  EXPECT_EQ(watch_.boxes[1].text, question);
  EXPECT_TRUE(Written("db3"));

  // Yes is kept while the library stays loaded: no third question.
  EXPECT_EQ(Run(sheet, 1, 2, "db3"), 1);
  EXPECT_EQ(watch_.boxes.size(), 2u);
  WkDestroySheet(sheet);
}

// The plug-in finds the error-cell calls of the worksheet library and the engine beside it
// (wkgrid32.dll, TBLW32.dll) by name: an error cell is a BOOLERR error cell in xls and its
// text in dBase.
TEST_F(ExportBoxes, AnErrorCellCrossesAsAnError) {
  GsSheet sheet = WkCreateSheet(1, 1);
  WkSetTitle(sheet, 1, "Err");
  WkSetOther(sheet, 1, 1, WK_KIND_ERROR, "#DIV/0!");
  ASSERT_EQ(Run(sheet, 1, 1, "xls"), 1);
  // BOOLERR (0x0205, 8 bytes) in row 1, column 0, the general cell format (XF 15), code 7 for
  // #DIV/0!, 1: an error.
  const std::string record("\x05\x02\x08\x00\x01\x00\x00\x00\x0F\x00\x07\x01", 12);
  EXPECT_NE(Bytes("xls").find(record), std::string::npos);
  ASSERT_EQ(Run(sheet, 1, 1, "db3"), 1);
  EXPECT_NE(Bytes("db3").find("#DIV/0!"), std::string::npos);
  EXPECT_TRUE(watch_.boxes.empty());
  WkDestroySheet(sheet);
}

}  // namespace
