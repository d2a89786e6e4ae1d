// What the worksheet library hands the workbook module with every call (WkWorkbookCall): the
// library's own functions that the loaders use, so that the library exports none of them and
// the module reaches them through this table alone (module_services_shim.cpp). The table and
// the module come from one build, as the entry point's name makes sure.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_MODULE_SERVICES_H
#define GRIDSEND_WKGRID_SPREADSHEET_MODULE_SERVICES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/abi.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/typing_rules.h"

namespace wk {

struct ModuleServices {
  uint32_t size;  // sizeof(ModuleServices)
  std::unique_ptr<Sheet> (*newSheet)(int32_t columns, int32_t rows);
  TextOffset (*addText)(Sheet& sheet, std::string_view stored);
  TextOffset (*addNumberText)(Sheet& sheet, double number, std::string_view stored);
  void (*setTitle)(Sheet& sheet, int32_t column, TextOffset text);
  GsSheet (*registerSheet)(std::unique_ptr<Sheet> sheet);
  bool (*sizeAllowed)(int64_t columns, int64_t rows);
  MemoryFit (*fitInMemory)(int64_t cells, uint64_t textBytes);
  std::string (*doesNotFitMessage)(int64_t cells, uint64_t need, uint64_t groupAllows);
  std::string (*columnLetters)(int64_t column);
  std::string (*generatedDisplay)(double number, uint8_t formatCategory, uint8_t dateKind);
  std::size_t (*writeGeneratedDisplay)(char* out, double number, uint8_t formatCategory,
                                       uint8_t dateKind);
  bool (*showsAsGenerated)(std::string_view text, double number, uint8_t formatCategory,
                           uint8_t dateKind);
  std::string (*storedFileText)(std::string_view utf8, bool* cut);
  bool (*resolveTextColumns)(TypingRules& rules, const std::vector<std::string>& titles,
                             int64_t columns, std::string& error);
  int32_t (*pickSheet)(const SheetChoice& choice, const std::vector<std::string>& names,
                       std::string& error);
  unsigned (*tunedThreads)(unsigned most);
  ChunkTuning& (*theChunkTuning)();
};

// A worksheet of columns x rows empty cells (Sheet's constructor, which a module cannot reach
// through a table). Throws std::bad_alloc.
std::unique_ptr<Sheet> NewSheet(int32_t columns, int32_t rows);

// The library's table (the library side).
const ModuleServices& TheModuleServices();

// The table the module's calls go through, set by its entry point for the call it serves (the
// module side).
void UseModuleServices(const ModuleServices* services);

}  // namespace wk

#endif
