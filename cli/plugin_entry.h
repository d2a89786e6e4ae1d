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
struct ColumnNote {
  int32_t textsCut = 0;
  int32_t cutTo = 0;  // the format's limit the texts were cut to
  int32_t charsReplaced = 0;
};
// The number of columns of the last export closed, or -1; the note of one of them.
int32_t EngineNote(int32_t column, ColumnNote* note);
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
