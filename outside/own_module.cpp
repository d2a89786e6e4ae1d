#include "outside/own_module.h"

#include "platform/resource_module.h"

// The module whose image holds this very function is the one the plug-in was linked into.
GsModule OwnModule() { return GsModuleFromAddress(reinterpret_cast<const void*>(&OwnModule)); }
