/* The calls for error cells that our own worksheet library and engine have beyond the run's
   contract (WkGetCellError, TBW_SetVarError), found by name at run time in the libraries the
   plug-in was loaded with. A host's own libraries have none: then the calls are null and the
   run makes only the calls of its contract. */
#ifndef GRIDSEND_OUTSIDE_ERROR_CELLS_H
#define GRIDSEND_OUTSIDE_ERROR_CELLS_H

#include <stdint.h>

#include "outside/abi.h"
#include "outside/cell_record.h"

#ifdef __cplusplus

struct ErrorCellCalls {
  /* 1 with the error text for an error cell, else 0 */
  int32_t(GS_WINAPI* getCellError)(CellRecord* record, char* text, int32_t size) = nullptr;
  /* the variable's value is that error cell */
  int32_t(GS_WINAPI* setVarError)(GsEnvironment handle, int32_t index, const char* text) = nullptr;
  /* Both libraries have theirs: only then is an error cell handed over as one. */
  bool Available() const { return getCellError != nullptr && setVarError != nullptr; }
};

/* Looked up anew for each run, so a library loaded or replaced between runs is seen. */
ErrorCellCalls FindErrorCellCalls();

#endif

#endif
