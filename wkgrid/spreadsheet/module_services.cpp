// The library's side of the workbook module's table (module_services.h).
#include "wkgrid/spreadsheet/module_services.h"

#include "wkgrid/column_letters.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"

namespace wk {

// The module has a function of the same name that calls this one through the table, so the
// constructor runs on the library's side.
std::unique_ptr<Sheet> NewSheet(int32_t columns, int32_t rows) {
  return std::make_unique<Sheet>(columns, rows);
}

// Entries are matched to the fields of ModuleServices by position, so a new one goes at the same
// place in both. The lambdas wrap Sheet's members, which plain function pointers cannot hold.
const ModuleServices& TheModuleServices() {
  static const ModuleServices services = {
      sizeof(ModuleServices),
      NewSheet,
      [](Sheet& sheet, std::string_view stored) { return sheet.AddText(stored); },
      [](Sheet& sheet, double number, std::string_view stored) {
        return sheet.AddNumberText(number, stored);
      },
      [](Sheet& sheet, int32_t column, TextOffset text) { sheet.SetTitle(column, text); },
      RegisterSheet,
      SizeAllowed,
      FitInMemory,
      DoesNotFitMessage,
      ColumnLetters,
      GeneratedDisplay,
      WriteGeneratedDisplay,
      ShowsAsGenerated,
      StoredFileText,
      ResolveTextColumns,
      PickSheet,
      TunedThreads,
      TheChunkTuning,
  };
  return services;
}

}  // namespace wk
