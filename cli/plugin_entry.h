// The plug-in's entry points as the command calls them. The binding lives in one file
// (plugin_entry.cpp: linked directly here); a host that loads the library at run time
// replaces that file alone.
#ifndef GRIDSEND_CLI_PLUGIN_ENTRY_H
#define GRIDSEND_CLI_PLUGIN_ENTRY_H

#include <cstdint>
#include <string>

#include "outside/abi.h"

namespace gs::cli {

// Makes the entry points callable; false with a reason when the library cannot be bound.
bool BindPlugin(std::string& error);

uint16_t CallExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet, int32_t col1,
                        int32_t row1, int32_t col2, int32_t row2, const char* path,
                        const char* fileType);
uint32_t CallIdentifyVersion(GsVersionTarget target, uint16_t* lengthOut);

// The engine's settings for the exports that follow, and what it noted of the last one. False
// (or -1) where the engine the plug-in uses does not offer them, as a host's own may not.
bool SetEngineStrict(bool on);
bool SetEngineRecordLimit(int32_t limit);
// The longest note read, NUL included: a note names at most a few values and names.
inline constexpr int32_t kNoteBytes = 4096;
// The number of notes of the last export closed, or -1; the note at index in text, with its
// variable (from 0; -1 for the file as a whole) in variable.
int32_t EngineNote(int32_t index, int32_t& variable, std::string& text);
// The field the engine fitted to a column of the last export closed (dBase, Paradox): its
// type letter, width and decimals. The number of fields, or -1 (another format, or an engine
// that does not say).
struct FieldChoice {
  int32_t type = 0;
  int32_t width = 0;
  int32_t decimals = 0;
};
int32_t EngineField(int32_t column, FieldChoice* field);

}  // namespace gs::cli

#endif
