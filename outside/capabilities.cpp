#include "outside/capabilities.h"

#include "outside/engine.h"
#include "outside/worksheet.h"
#include "platform/module_function.h"

namespace {

// The capability functions, as the two libraries export them.
using SheetCapabilities = int32_t(GS_WINAPI*)(GsSheet sheet);
using EngineCapabilities = int32_t(GS_WINAPI*)(GsEnvironment handle, GsLaneCalls* calls);
constexpr int32_t kParallelReads = 1;
constexpr int32_t kLanes = 1;

// Found beside a function the plug-in imports from the same module, under the name the
// module has as an import of the plug-in.
template <typename Function>
Function Beside(const void* imported, const char* moduleName, const char* name) {
  return reinterpret_cast<Function>(GsFunctionBeside(imported, moduleName, name));
}

}  // namespace

bool SheetReadsInParallel(GsSheet sheet) {
  const auto ask = Beside<SheetCapabilities>(reinterpret_cast<const void*>(&ReadCell),
                                             "wkgrid32.dll", "WkCapabilities");
  if (ask == nullptr) return false;
  const int32_t allows = ask(sheet);
  return allows > 0 && (allows & kParallelReads) != 0;
}

bool EngineTakesLanes(GsEnvironment handle, GsLaneCalls* calls) {
  const auto ask = Beside<EngineCapabilities>(
      reinterpret_cast<const void*>(&TBW_OpenEnvironment), "TBLW32.dll", "TBW_Capabilities");
  if (ask == nullptr) return false;
  *calls = GsLaneCalls{};
  calls->size = static_cast<int32_t>(sizeof(GsLaneCalls));
  const int32_t allows = ask(handle, calls);
  if (allows <= 0 || (allows & kLanes) == 0) return false;
  return calls->begin != nullptr && calls->openBlock != nullptr && calls->setData != nullptr &&
         calls->setString != nullptr && calls->setMissing != nullptr &&
         calls->writeRecord != nullptr && calls->closeBlock != nullptr && calls->end != nullptr;
}
