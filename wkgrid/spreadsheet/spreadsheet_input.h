// Worksheets loaded from spreadsheet workbooks: xlsx, ods and xls. Each loader fills the same
// worksheet the delimited loader fills, from the cells' own types.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_SPREADSHEET_INPUT_H
#define GRIDSEND_WKGRID_SPREADSHEET_SPREADSHEET_INPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "outside/abi.h"
#include "wkgrid/load_plan.h"
#include "wkgrid/wkgrid.h"

namespace wk {

// WK_INPUT_XLSX, WK_INPUT_ODS or WK_INPUT_XLS by the name's extension, else the host's
// inputType when it is one of those and the name names no delimited file; 0 otherwise.
int32_t SpreadsheetKind(const char* path, int32_t inputType);

// Which worksheet of a workbook: by name when it names one, else the index-th (from 1), else
// the first.
struct SheetChoice {
  std::string name;
  int32_t index = 0;
};
// The position (from 1) of the chosen worksheet among names: the first with the choice's name,
// else the choice's index, else (nothing asked) the first. 0 with a message in error when the
// workbook has no such worksheet.
int32_t PickSheet(const SheetChoice& choice, const std::vector<std::string>& names,
                  std::string& error);

// Loads the chosen worksheet of the workbook at path. textsCut counts the texts cut to the
// library's longest text. A refusal is one line.
bool LoadSpreadsheet(int32_t kind, const char* path, const SheetChoice& choice,
                     const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error);

// The loader of kind reads the file: where the loaders are linked in (the workbook module, the
// fuzz targets) it is called directly; the library itself reaches it through the module
// (workbook_module.h), so that only a run that reads a workbook loads their libraries.
bool ReadWorkbook(int32_t kind, const char* path, const SheetChoice& choice,
                  const LoadPlan& plan, GsSheet* out, int64_t* textsCut, std::string& error);

bool LoadXlsx(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
              int64_t* textsCut, std::string& error);
bool LoadOds(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
             int64_t* textsCut, std::string& error);
bool LoadXls(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
             int64_t* textsCut, std::string& error);

}  // namespace wk

#endif
