// The workbook module's entry point: the loaders, called as they are called where they are
// linked in.
#include "wkgrid/spreadsheet/workbook_module.h"

#include <new>

#include "platform/api.h"

extern "C" GS_API int32_t WKGRID_WORKBOOK_ENTRY(const WkWorkbookCall* call);

extern "C" int32_t WKGRID_WORKBOOK_ENTRY(const WkWorkbookCall* call) {
  if (call == nullptr || call->size != sizeof(WkWorkbookCall) || call->error == nullptr ||
      call->services == nullptr || call->services->size != sizeof(wk::ModuleServices))
    return 0;
  wk::UseModuleServices(call->services);
  try {
    return wk::ReadWorkbook(call->kind, call->path, *call->choice, *call->plan, call->out,
                            call->textsCut, *call->error)
               ? 1
               : 0;
  } catch (const std::bad_alloc&) {
    *call->error = "not enough memory for the worksheet";
  } catch (...) {
    *call->error = "the workbook could not be read";
  }
  return 0;
}
