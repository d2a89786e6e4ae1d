/*
 * Stands in for the engine and the user-interface handlers: a call appends one event to the log of
 * a single shared recorder, then returns success or a configured result. ResetRecorder has to run
 * first, because it installs the handlers and the module that ModuleTag compares against; a test
 * then sets failures and answers on the recorder and runs the export. State carries from call to
 * call: the types declared through TBW_AddUserVar decide how TBW_SetVarData reads its pointer, and
 * the count of written records decides when TBW_WriteRecord fails.
 */
#include "tests/export/recorder.h"

#include <charconv>
#include <cstdio>

#include "outside/engine.h"
#include "outside/own_module.h"
#include "platform/resource_module.h"
#include "platform/user_interface.h"

namespace {

Recorder recorder;

std::string Num(double v) {
  char b[64];
  // Without a precision this gives the shortest text that reads back as the same double, whatever
  // the locale, so 0.1 logs as "0.1". No terminator is written, hence the end taken from r.ptr.
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

int Box(void*, const char* text, uint32_t style) {
  LogEvent("Box " + Hex(style) + " [" + text + "] @" + ModuleTag(GsGetResourceModule()));
  // Queued answers go out front first, whatever the style of the box.
  if (!recorder.boxAnswers.empty()) {
    int answer = recorder.boxAnswers.front();
    recorder.boxAnswers.erase(recorder.boxAnswers.begin());
    return answer;
  }
  // The mask drops the icon and default-button bits, so a yes/no box with an icon still gets No.
  return (style & GS_MB_TYPEMASK) == GS_MB_YESNO ? GS_IDNO : GS_IDOK;
}

void Beep(void*, uint32_t type) { LogEvent("Beep " + Hex(type)); }

void Cursor(void*, int begin) { LogEvent(begin ? "WaitCursor begin" : "WaitCursor end"); }

}  // namespace

Recorder& TheRecorder() { return recorder; }

Recorder& ResetRecorder() {
  // Assigning in place keeps earlier references valid but also clears the engine settings, so
  // configure failures after this call. It precedes the last line, which reads keptModule.
  recorder = Recorder{};
  GsSetMessageBoxHandler(Box, nullptr);
  GsSetBeepHandler(Beep, nullptr);
  GsSetWaitCursorHandler(Cursor, nullptr);
  GsSetResourceModule(recorder.keptModule);
  return recorder;
}

void LogEvent(const std::string& event) { recorder.log.push_back(event); }

std::string ModuleTag(uintptr_t module) {
  if (module == OwnModule()) return "own";
  if (module == recorder.keptModule) return "kept";
  // Only the low 32 bits are shown: 0x100000001 would log as 0x1.
  return Hex(static_cast<uint32_t>(module));
}

std::string Joined(const std::vector<std::string>& log) {
  std::string s;
  for (const auto& e : log) s += "\n  " + e;
  return s;
}

// ---- The engine double: every call is logged with the resource module current at the time
// for the calls that open and close, and with the values it is handed.

GsEnvironment GS_WINAPI TBW_OpenEnvironment(void) {
  LogEvent("OpenEnvironment @" + ModuleTag(GsGetResourceModule()));
  return recorder.engine.openResult;
}

const char* GS_WINAPI TBW_GetErrorMsg(GsEnvironment handleOrCode) {
  LogEvent("GetErrorMsg " + std::to_string(handleOrCode));
  // The pointer refers to the recorder's own string and holds only until errorText changes or the
  // recorder is reset.
  return recorder.engine.errorText.c_str();
}

int32_t GS_WINAPI TBW_TxtDelimiter(GsEnvironment h, int32_t delimiter) {
  LogEvent("TxtDelimiter " + std::to_string(h) + " " + std::to_string(delimiter));
  return 0;
}

int32_t GS_WINAPI TBW_TxtWriteSchema(GsEnvironment h, int32_t writeSchema) {
  LogEvent("TxtWriteSchema " + std::to_string(h) + " " + std::to_string(writeSchema));
  return 0;
}

int32_t GS_WINAPI TBW_TxtQuoteChar(GsEnvironment h, int32_t quote) {
  LogEvent("TxtQuoteChar " + std::to_string(h) + " " + std::to_string(quote));
  return 0;
}

int32_t GS_WINAPI TBW_InitUserDict(GsEnvironment h, int32_t count) {
  LogEvent("InitUserDict " + std::to_string(h) + " " + std::to_string(count));
  return 0;
}

int32_t GS_WINAPI TBW_AddUserVar(GsEnvironment h, int32_t index, const char* name, int32_t type,
                                 int32_t width, int32_t decimals) {
  LogEvent("AddUserVar " + std::to_string(h) + " " + std::to_string(index) + " [" + name + "] " +
           std::to_string(type) + " " + std::to_string(width) + " " + std::to_string(decimals));
  if (index == recorder.engine.failAddUserVarAt) return -5;
  // Indexes may arrive in any order: declaring 3 first makes four slots, with 0 to 2 left at type
  // 0, which TBW_SetVarData reads as doubles.
  if (static_cast<size_t>(index) >= recorder.declaredTypes.size())
    recorder.declaredTypes.resize(static_cast<size_t>(index) + 1);
  recorder.declaredTypes[static_cast<size_t>(index)] = type;
  return 0;
}

int32_t GS_WINAPI TBW_OpenOutFile(GsEnvironment h, int32_t formatCode, const char* path) {
  LogEvent("OpenOutFile " + std::to_string(h) + " " + std::to_string(formatCode) + " " + path);
  return recorder.engine.openOutFileResult;
}

int32_t GS_WINAPI TBW_SetVarData(GsEnvironment, int32_t index, const void* data) {
  // The engine reads the data by the variable's declared type: a text for type 2, else a
  // double. Log what it would read.
  const size_t i = static_cast<size_t>(index);
  // An undeclared index takes the double branch, as does a negative one, which becomes huge in the
  // cast.
  if (i < recorder.declaredTypes.size() && recorder.declaredTypes[i] == 2)
    LogEvent("SetVarData " + std::to_string(index) + " [" + static_cast<const char*>(data) + "]");
  else
    LogEvent("SetVarData " + std::to_string(index) + " " + Num(*static_cast<const double*>(data)));
  return 0;
}

int32_t GS_WINAPI TBW_SetVarString(GsEnvironment, int32_t index, const char* text) {
  LogEvent("SetVarString " + std::to_string(index) + " [" + text + "]");
  return 0;
}

int32_t GS_WINAPI TBW_SetVarMissing(GsEnvironment, int32_t index) {
  LogEvent("SetVarMissing " + std::to_string(index));
  return 0;
}

int32_t GS_WINAPI TBW_WriteRecord(GsEnvironment) {
  LogEvent("WriteRecord");
  // The test comes before the increment, so with failWriteRecordAt at 2 the third call returns -9,
  // and later calls fail too because the count stays at 2.
  if (recorder.recordsWritten == recorder.engine.failWriteRecordAt) return -9;
  ++recorder.recordsWritten;
  return 0;
}

int32_t GS_WINAPI TBW_CloseFiles(GsEnvironment h) {
  LogEvent("CloseFiles " + std::to_string(h));
  return 0;
}

int32_t GS_WINAPI TBW_CloseEnvironment(GsEnvironment h) {
  LogEvent("CloseEnvironment " + std::to_string(h) + " @" + ModuleTag(GsGetResourceModule()));
  return 0;
}
