#include "outside/error_cells.h"

#include "platform/module_load.h"

// The file names the two libraries are loaded by, from the build: the DLL names on Win32, the
// SONAMEs elsewhere.
#ifndef GS_WORKSHEET_LIBRARY_FILE
#error "GS_WORKSHEET_LIBRARY_FILE names the worksheet library's file"
#endif
#ifndef GS_ENGINE_LIBRARY_FILE
#error "GS_ENGINE_LIBRARY_FILE names the engine's file"
#endif

ErrorCellCalls FindErrorCellCalls() {
  ErrorCellCalls calls;
  // A found function converts back to its own type (FARPROC, a dlsym result).
  calls.getCellError = reinterpret_cast<decltype(calls.getCellError)>(
      GsFindLoadedFunction(GS_WORKSHEET_LIBRARY_FILE, "WkGetCellError"));
  calls.setVarError = reinterpret_cast<decltype(calls.setVarError)>(
      GsFindLoadedFunction(GS_ENGINE_LIBRARY_FILE, "TBW_SetVarError"));
  return calls;
}
