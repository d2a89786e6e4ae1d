// The workbook module: the workbook loaders and the libraries they read through (libzip,
// expat) in a shared library of their own, which the worksheet library loads from its
// own directory the first time a workbook is read. A run that reads a delimited file, or none,
// never loads them. The module has one C entry point.
//
// The module is built from the same sources as the library, in the same build, so the call
// carries the library's own C++ types, and the library's functions the loaders use come with
// it (module_services.h) rather than as exports of the library; the entry point's name carries the release, so that a
// module of another release is refused by name rather than called with another layout.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_WORKBOOK_MODULE_H
#define GRIDSEND_WKGRID_SPREADSHEET_WORKBOOK_MODULE_H

#include <cstdint>
#include <string>

#include "wkgrid/spreadsheet/module_services.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"

// The module's file name (beside the library's) and its entry point, set by the build.
#ifndef WKGRID_WORKBOOK_MODULE_FILE
#  error "WKGRID_WORKBOOK_MODULE_FILE names the workbook module's file"
#endif
#ifndef WKGRID_WORKBOOK_ENTRY
#  error "WKGRID_WORKBOOK_ENTRY names the workbook module's entry point"
#endif
#define WKGRID_STRINGIZE_(name) #name
#define WKGRID_STRINGIZE(name) WKGRID_STRINGIZE_(name)
#define WKGRID_WORKBOOK_ENTRY_NAME WKGRID_STRINGIZE(WKGRID_WORKBOOK_ENTRY)

extern "C" {

// One workbook read: ReadWorkbook's arguments.
struct WkWorkbookCall {
  uint32_t size;  // sizeof(WkWorkbookCall)
  int32_t kind;
  const char* path;
  const wk::SheetChoice* choice;
  const wk::LoadPlan* plan;
  GsSheet* out;
  int64_t* textsCut;
  std::string* error;
  const wk::ModuleServices* services;  // the library's functions the loaders call
};

// 1 when the worksheet was loaded into *out, 0 with the refusal in *error. No exception
// leaves it.
typedef int32_t (*WkWorkbookEntry)(const WkWorkbookCall* call);

}

#endif
