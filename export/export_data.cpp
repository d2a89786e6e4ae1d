// The export run: _ExportData and _ExportPage.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "export/column_typing.h"
#include "export/convert_cell.h"
#include "export/declare_variables.h"
#include "export/finish_export.h"
#include "export/format_code.h"
#include "export/gridsend.h"
#include "export/messages.h"
#include "export/record_lanes.h"
#include "export/select_output_format.h"
#include "outside/engine.h"
#include "outside/error_cells.h"
#include "outside/own_module.h"
#include "outside/worksheet.h"
#include "platform/resource_module.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"

namespace {

// The longest title the worksheet library hands out and its NUL; one buffer per run.
constexpr int kTitleSize = kCellTextSize;

struct Run {
  GsWindow window = 0;
  GsSheet sheet = 0;
  const char* path = nullptr;
  GsEnvironment handle = -1;
  GsModule keptModule = 0;
  int32_t colFirst = 0, colLast = 0, rowFirst = 0, rowLast = 0;
  int32_t colCount = 0, rowCount = 0;
  int32_t format = 0;
  int32_t allStrings = 0;
  std::vector<int32_t> types;
  ErrorCellCalls errorCells;  // our own libraries' calls beyond the contract, else none
  bool outputOpen = false;  // TBW_OpenOutFile succeeded
  bool cursorOn = false;    // the wait cursor was begun
};

// Declares variable i for the column colFirst + i, named by its trimmed title. False, with
// the exit's message, when a Paradox title is empty or the engine refuses a variable.
bool DeclareVariables(Run& run, std::string& message) {
  // Kept between columns, as the worksheet library leaves it; the engine reads at most 255
  // bytes of the name it makes of it.
  std::vector<char> buffer(kTitleSize, '\0');
  char* const title = buffer.data();
  for (int32_t i = 0; i < run.colCount; ++i) {
    GetColumnTitle(run.sheet, run.colFirst + i, title);
    title[kTitleSize - 1] = '\0';
    const std::string_view trimmed = TrimTitle(title);
    if (trimmed.empty() && run.format == kFormatParadox) {
      message = LoadMessage(kStringParadoxTitles);
      return false;
    }
    // Never longer than what is there, so the move stays in the buffer.
    if (!trimmed.empty()) std::memmove(title, trimmed.data(), trimmed.size());
    title[trimmed.size()] = '\0';
    const VariableDeclaration d = DeclarationFor(run.types[static_cast<size_t>(i)], run.format,
                                                 run.allStrings);
    if (TBW_AddUserVar(run.handle, i, title, d.type, d.width, d.decimals) < 0) {
      message = EngineMessage(run.handle);
      return false;
    }
  }
  return true;
}

// Hands one converted cell to variable k. A missing value that our own worksheet library
// calls an error cell goes to our own engine as that error; with a host's libraries it stays
// missing.
void HandOver(const Run& run, int32_t k, int32_t result, CellRecord& record, const char* text,
              char* buffer, const double& number) {
  if (run.allStrings == 0 && result == kConvertMissing && run.errorCells.Available() &&
      run.errorCells.getCellError(&record, buffer, kCellTextSize) == 1) {
    run.errorCells.setVarError(run.handle, k, buffer);
    return;
  }
  switch (HandCallFor(run.allStrings, result, run.types[static_cast<size_t>(k)])) {
    case HandCall::String: TBW_SetVarString(run.handle, k, text); break;
    case HandCall::NumberData: TBW_SetVarData(run.handle, k, &number); break;
    case HandCall::TextData: TBW_SetVarData(run.handle, k, text); break;
    case HandCall::Missing: TBW_SetVarMissing(run.handle, k); break;
  }
}

LoopEnd WriteRecords(const Run& run) {
  LoopEnd end = LoopEnd::Done;
  const RecordRange range{run.window,   run.sheet,    run.handle, run.colFirst,
                          run.rowFirst, run.colCount, run.rowCount, run.format,
                          run.allStrings, &run.types, &run.errorCells};
  if (WriteRecordsInLanes(range, &end)) return end;
  CellRecord record;
  std::vector<char> buffer(kCellTextSize);  // for every cell of the run
  char* const text = buffer.data();
  double number = 0.0;
  for (int32_t j = 0; j < run.rowCount; ++j) {
    for (int32_t k = 0; k < run.colCount; ++k) {
      if (ReadCell(run.sheet, &record, run.colFirst + k, run.rowFirst + j, 1, 0) != 0) {
        // Keep a record in progress, so the engine discards the unfinished output at close
        // and the user's file is not replaced by a part of the range.
        TBW_SetVarMissing(run.handle, 0);
        return LoopEnd::ReadFailed;
      }
      text[0] = '\0';
      const char* shown = text;
      const int32_t r = ConvertCellInPlace(&record, run.types[static_cast<size_t>(k)], text,
                                           &shown, &number, run.format, run.window,
                                           run.allStrings);
      HandOver(run, k, r, record, shown, text, number);
    }
    if (TBW_WriteRecord(run.handle) < 0) return LoopEnd::WriteFailed;
  }
  return LoopEnd::Done;
}

// From the typing on, with the wait cursor on.
int32_t TypeDeclareWrite(Run& run) {
  std::string message;
  if (ClassifyColumns(run.sheet, run.types, run.rowFirst, run.rowLast, run.colFirst, run.colLast,
                      run.format) == 0)
    return FinishExport(run.handle, message, run.keptModule, 0, 0);
  if (!DeclareVariables(run, message))
    return FinishExport(run.handle, message, run.keptModule, 0, 0);
  if (TBW_OpenOutFile(run.handle, run.format, run.path) < 0)
    return FinishExport(run.handle, EngineMessage(run.handle), run.keptModule, 0, 0);
  run.outputOpen = true;
  switch (WriteRecords(run)) {
    case LoopEnd::ReadFailed:
      return FinishExport(run.handle, LoadMessage(kStringReadError), run.keptModule, 0, 1);
    case LoopEnd::WriteFailed:
      return FinishExport(run.handle, EngineMessage(run.handle), run.keptModule, 0, 1);
    case LoopEnd::Done: break;
  }
  return FinishExport(run.handle, message, run.keptModule, 1, 1);
}

uint16_t ExportRun(Run& run, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                   const char* fileType) {
  run.colFirst = std::min(col1, col2);
  run.colLast = std::max(col1, col2);
  run.rowFirst = std::min(row1, row2);
  run.rowLast = std::max(row1, row2);

  run.handle = TBW_OpenEnvironment();
  if (run.handle < 0)
    return static_cast<uint16_t>(
        FinishExport(run.handle, EngineMessage(run.handle), run.keptModule, 0, 0));
  if (SelectOutputFormat(fileType, &run.format, run.handle) == 0)
    return static_cast<uint16_t>(FinishExport(run.handle, std::string(), run.keptModule, 0, 0));
  run.allStrings = run.format == kFormatDelimited ? 1 : 0;
  run.errorCells = FindErrorCellCalls();
  // The widest range the engine can be told of; the typing and the loop stay in range.
  const int64_t colCount = int64_t{run.colLast} - run.colFirst + 1;
  const int64_t rowCount = int64_t{run.rowLast} - run.rowFirst + 1;
  run.colCount = static_cast<int32_t>(std::min<int64_t>(colCount, INT32_MAX));
  run.rowCount = static_cast<int32_t>(std::min<int64_t>(rowCount, INT32_MAX));
  TBW_InitUserDict(run.handle, run.colCount);

  GsBeginWaitCursor();
  run.cursorOn = true;
  const int32_t result = TypeDeclareWrite(run);
  run.types.clear();
  run.types.shrink_to_fit();
  GsEndWaitCursor();
  return static_cast<uint16_t>(result);
}

}  // namespace

uint16_t GS_WINAPI _ExportData(uint32_t a1, uint32_t a2, GsWindow window, GsSheet sheet,
                               int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                               const char* path, const char* fileType, uint32_t /*a11*/,
                               uint32_t /*a12*/, uint32_t /*a13*/) {
  if (a1 == 0 || a2 == 0 || !GsIsWindow(window) || sheet == 0 || path == nullptr ||
      path[0] == '\0')
    return 0;
  Run run;
  run.window = window;
  run.sheet = sheet;
  run.path = path;
  run.keptModule = GsGetResourceModule();
  GsSetResourceModule(OwnModule());
  try {
    return ExportRun(run, col1, row1, col2, row2, fileType);
  } catch (...) {
    // Out of memory part-way: nothing may cross into the host, and the host gets back what
    // every other exit gives back. The record in progress keeps the user's file, as after a
    // cell that cannot be read.
    if (run.outputOpen) TBW_SetVarMissing(run.handle, 0);
    FinishExport(run.handle, std::string(), run.keptModule, 0, run.outputOpen ? 1 : 0);
    std::vector<int32_t>().swap(run.types);
    if (run.cursorOn) GsEndWaitCursor();
    return 0;
  }
}

uint16_t GS_WINAPI _ExportPage(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t, uint32_t) {
  return 0;
}
