// The module's side of its table (module_services.h): the library's functions that the loaders
// call, each passed on to the library through the table the current call brought. Linked into
// the workbook module alone, whose every other name is its own.
#include <stdexcept>

#include "wkgrid/column_letters.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/spreadsheet/module_services.h"

namespace wk {
namespace {

const ModuleServices* services = nullptr;

const ModuleServices& Services() {
  // Every call into the module sets the table first; a call without it is a fault of ours.
  if (services == nullptr)
    throw std::logic_error("the workbook module was called without its table");
  return *services;
}

}  // namespace

void UseModuleServices(const ModuleServices* table) { services = table; }

std::unique_ptr<Sheet> NewSheet(int32_t columns, int32_t rows) {
  return Services().newSheet(columns, rows);
}
TextOffset Sheet::AddText(std::string_view stored) { return Services().addText(*this, stored); }
TextOffset Sheet::AddNumberText(double number, std::string_view stored) {
  return Services().addNumberText(*this, number, stored);
}
void Sheet::SetTitle(int32_t column, TextOffset text) { Services().setTitle(*this, column, text); }
GsSheet RegisterSheet(std::unique_ptr<Sheet> sheet) {
  return Services().registerSheet(std::move(sheet));
}
bool SizeAllowed(int64_t columns, int64_t rows) { return Services().sizeAllowed(columns, rows); }
MemoryFit FitInMemory(int64_t cells, uint64_t textBytes) {
  return Services().fitInMemory(cells, textBytes);
}
std::string DoesNotFitMessage(int64_t cells, uint64_t need, uint64_t groupAllows) {
  return Services().doesNotFitMessage(cells, need, groupAllows);
}
std::string ColumnLetters(int64_t column) { return Services().columnLetters(column); }
std::string GeneratedDisplay(double number, uint8_t formatCategory, uint8_t dateKind) {
  return Services().generatedDisplay(number, formatCategory, dateKind);
}
std::size_t WriteGeneratedDisplay(char* out, double number, uint8_t formatCategory,
                                  uint8_t dateKind) {
  return Services().writeGeneratedDisplay(out, number, formatCategory, dateKind);
}
bool ShowsAsGenerated(std::string_view text, double number, uint8_t formatCategory,
                      uint8_t dateKind) {
  return Services().showsAsGenerated(text, number, formatCategory, dateKind);
}
std::string StoredFileText(std::string_view utf8, bool* cut) {
  return Services().storedFileText(utf8, cut);
}
bool ResolveTextColumns(TypingRules& rules, const std::vector<std::string>& titles, int64_t columns,
                        std::string& error) {
  return Services().resolveTextColumns(rules, titles, columns, error);
}
int32_t PickSheet(const SheetChoice& choice, const std::vector<std::string>& names,
                  std::string& error) {
  return Services().pickSheet(choice, names, error);
}
unsigned TunedThreads(unsigned most) { return Services().tunedThreads(most); }
ChunkTuning& TheChunkTuning() { return Services().theChunkTuning(); }

}  // namespace wk
