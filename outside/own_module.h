// The plug-in's own module: the handle with which it loads its strings and finds its file.
#pragma once

#include "outside/abi.h"

GsModule OwnModule();
