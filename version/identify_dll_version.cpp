#include "export/gridsend.h"
#include "export/messages.h"
#include "outside/own_module.h"
#include "version/version_text.h"

namespace {
// The version last read; a call that cannot find the library's file keeps it.
uint16_t storedMajor = 0;
uint16_t storedMinor = 0;
}  // namespace

uint32_t GS_WINAPI _IdentifyDLLVersion(GsVersionTarget target, uint16_t* lengthOut) {
  uint16_t revision = 0;
  const uint16_t length = ModuleVersionText(OwnModule(), kStringVersionFormat, target,
                                            &storedMajor, &storedMinor, &revision);
  if (lengthOut != nullptr) *lengthOut = length;
  return (uint32_t{storedMajor} << 16) | storedMinor;
}
