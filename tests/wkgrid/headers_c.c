/* Both declarations of the six functions in one C translation unit: a mismatch in a return
   type, an argument or the calling convention is a compile error. */
#include "outside/worksheet.h"
#include "wkgrid/wkgrid.h"

/* Taking the addresses through the plug-in's declarations, called from the C++ suite. */
int WkHeadersAgreeInC(void) {
  int32_t (GS_WINAPI *read)(GsSheet, CellRecord*, int32_t, int32_t, int32_t, int32_t) = ReadCell;
  const char* (GS_WINAPI *format)(GsWindow, CellRecord*, int32_t*, int32_t, int32_t) =
      FormatCellText;
  return read != 0 && format != 0 && sizeof(CellRecord) == 16;
}
