// WkCapabilities. A worksheet that nobody changes is read without writing anything a reader
// shares: ReadCell counts in a slot of the thread's own (read_tally.h), FormatCellText's text
// lies in a buffer of the thread's own, and the other reads only look.
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"

extern "C" {

int32_t GS_WINAPI WkCapabilities(GsSheet handle) {
  const wk::Sheet* sheet = wk::FindSheet(handle);
  if (sheet == nullptr || sheet->observer != nullptr) return 0;
  return WK_ALLOWS_PARALLEL_READS;
}

}  // extern "C"
