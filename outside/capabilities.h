/* What the two outside libraries allow beyond the run's calls, asked of the very modules the
   plug-in calls, through the one function each of ours exports (a host's own libraries lack
   it, and the run then keeps to its calls). Compiles as C and as C++. */
#ifndef GRIDSEND_OUTSIDE_CAPABILITIES_H
#define GRIDSEND_OUTSIDE_CAPABILITIES_H

#include <stdint.h>

#include "outside/abi.h"

GS_EXTERN_C_BEGIN

/* The engine's calls of records in lanes, in the layout its capability function fills. */
typedef struct GsLaneCalls {
  int32_t size;
  int32_t(GS_WINAPI* begin)(GsEnvironment handle, int32_t blocks, int32_t inFlight);
  int32_t(GS_WINAPI* openBlock)(GsEnvironment handle, int32_t block,
                               int32_t firstRecord);
  int32_t(GS_WINAPI* setData)(GsEnvironment handle, int32_t lane, int32_t index,
                              const void* data);
  int32_t(GS_WINAPI* setString)(GsEnvironment handle, int32_t lane, int32_t index,
                                const char* text);
  int32_t(GS_WINAPI* setMissing)(GsEnvironment handle, int32_t lane, int32_t index);
  int32_t(GS_WINAPI* writeRecord)(GsEnvironment handle, int32_t lane);
  int32_t(GS_WINAPI* closeBlock)(GsEnvironment handle, int32_t lane, int32_t endsRun);
  int32_t(GS_WINAPI* end)(GsEnvironment handle);
  int32_t(GS_WINAPI* setError)(GsEnvironment handle, int32_t lane, int32_t index,
                               const char* text);
} GsLaneCalls;

GS_EXTERN_C_END

#ifdef __cplusplus
/* Non-zero when the worksheet library says that the sheet may be read from several threads
   at once while nobody changes it. */
bool SheetReadsInParallel(GsSheet sheet);
/* True, with the calls, when the engine says that the output open in handle takes its records
   in lanes. */
bool EngineTakesLanes(GsEnvironment handle, GsLaneCalls* calls);
#endif

#endif
