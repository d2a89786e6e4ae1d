// Test doubles for the export run: a recording engine (the fourteen TBW_* functions) and
// recording user-interface handlers, all writing one event log, so a test compares the whole
// sequence of calls that a run makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/abi.h"

struct FakeEngineConfig {
  GsEnvironment openResult = 7;          // TBW_OpenEnvironment; negative: an error code
  int32_t failAddUserVarAt = -1;         // index whose TBW_AddUserVar fails
  int32_t openOutFileResult = 0;         // TBW_OpenOutFile
  int32_t failWriteRecordAt = -1;        // 0-based record whose TBW_WriteRecord fails
  std::string errorText = "engine says no";
};

struct Recorder {
  FakeEngineConfig engine;
  std::vector<std::string> log;
  std::vector<int32_t> declaredTypes;  // by variable index, as TBW_AddUserVar declared them
  int32_t recordsWritten = 0;
  std::vector<int> boxAnswers;         // answers to give, in order; then IDOK / IDNO
  GsModule keptModule = 0x5EED0000;    // the host's resource module before a run
};

// Clears the log and the configuration, installs the handlers and sets the host's resource
// module. Every test fixture calls it first.
Recorder& ResetRecorder();
Recorder& TheRecorder();

// Appends one event.
void LogEvent(const std::string& event);

// "own" for the plug-in's module, "kept" for the host's, else the handle in hex.
std::string ModuleTag(uintptr_t module);

// Joins a log for a readable failure message.
std::string Joined(const std::vector<std::string>& log);
