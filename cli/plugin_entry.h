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

}  // namespace gs::cli

#endif
