/*
 * Forwards each call straight to the plug-in and its engine, both linked into the program, and
 * turns a negative status from the engine's two settings into false.
 */
#include "cli/plugin_entry.h"

#include "engine/tblw.h"
#include "export/gridsend.h"

namespace gs::cli {

// Direct linking leaves nothing to load, so binding cannot fail.
bool BindPlugin(std::string& /*error*/) { return true; }

uint16_t CallExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet, int32_t col1,
                        int32_t row1, int32_t col2, int32_t row2, const char* path,
                        const char* fileType) {
  // The last three arguments are passed as zero, here and in the Windows binding alike.
  return _ExportData(a1, a2, window, sheet, col1, row1, col2, row2, path, fileType, 0, 0, 0);
}

uint32_t CallIdentifyVersion(GsVersionTarget target, uint16_t* lengthOut) {
  return _IdentifyDLLVersion(target, lengthOut);
}

bool SetEngineStrict(bool on) { return TBW_SetStrict(on ? 1 : 0) >= 0; }

bool SetEngineRecordLimit(int32_t limit) { return TBW_SetRecordLimit(limit) >= 0; }

int32_t EngineNote(int32_t index, int32_t& variable, std::string& text) {
  char buffer[kNoteBytes];
  const int32_t count = TBW_GetLastNote(index, &variable, buffer, sizeof buffer);
  text = buffer;
  return count;
}

int32_t EngineField(int32_t column, FieldChoice* field) {
  return TBW_GetLastField(column, &field->type, &field->width, &field->decimals);
}

}  // namespace gs::cli
