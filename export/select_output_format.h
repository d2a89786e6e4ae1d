#pragma once

#include <cstdint>

#include "outside/abi.h"

// Turns the file-type text into the engine's FormatCode and gives the engine the text settings
// of the delimited types. 1 when recognised; 0 after showing "Unsupported file format" (the
// FormatCode is then left alone). A null text counts as empty.
int32_t SelectOutputFormat(const char* fileType, int32_t* formatCode, GsEnvironment handle);
