#pragma once

#include <cstdint>
#include <string>

#include "outside/abi.h"

// The one exit of every export run once the resource module is switched: closes the output
// files (when closeFiles) and the environment (when the handle is not negative), restores the
// kept resource module, then beeps and shows message in an OK box when it is not empty.
// Returns result, except that a successful run whose close fails returns 0 and shows the
// engine's text instead.
int32_t FinishExport(GsEnvironment handle, const std::string& message, GsModule keptModule,
                     int32_t result, int32_t closeFiles);
