#include "wkgrid/sheet.h"

#include <cstring>

namespace wk {

bool SizeAllowed(int64_t columns, int64_t rows) {
  return columns >= 0 && rows >= 0 && columns <= MaxColumns && rows <= INT32_MAX &&
         columns * rows <= MaxCells;
}

Sheet::Sheet(int32_t columns, int32_t rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
      titles_(static_cast<std::size_t>(columns), NoText) {}

uint32_t Sheet::AddText(std::string_view stored) {
  if (stored.empty()) return NoText;
  if (stored.size() > 255) stored = stored.substr(0, 255);  // callers cut on a boundary first
  std::size_t offset = arena_.size();
  if (offset + stored.size() + 2 >= NoText) return NoText;
  arena_.push_back(static_cast<char>(stored.size()));
  arena_.insert(arena_.end(), stored.begin(), stored.end());
  arena_.push_back('\0');
  return static_cast<uint32_t>(offset);
}

const char* Sheet::Text(uint32_t offset) const {
  if (offset == NoText || offset >= arena_.size()) return "";
  return arena_.data() + offset + 1;
}

std::string_view Sheet::TextView(uint32_t offset) const {
  if (offset == NoText || offset >= arena_.size()) return {};
  return {arena_.data() + offset + 1, static_cast<uint8_t>(arena_[offset])};
}

void Sheet::SetTitle(int32_t column, uint32_t text) {
  if (column >= 1 && column <= columns_) titles_[static_cast<std::size_t>(column - 1)] = text;
}

uint32_t Sheet::Title(int32_t column) const {
  if (column < 1 || column > columns_) return NoText;
  return titles_[static_cast<std::size_t>(column - 1)];
}

const Formula* Sheet::FormulaAt(uint32_t index) const {
  return index < formulas_.size() ? &formulas_[index] : nullptr;
}

uint32_t Sheet::AddFormula(const Formula& f) {
  if (formulas_.size() >= NoText) return NoText;
  formulas_.push_back(f);
  return static_cast<uint32_t>(formulas_.size() - 1);
}

namespace {

struct Slot {
  std::unique_ptr<Sheet> sheet;
  uint16_t generation = 0;
};

// Slot i of the vector is handle slot i + 1. Slots are reused; the generation tells apart
// the worksheets that held one slot in turn. Constant-initialised at namespace scope, so the
// lookup made for every cell read tests no guard.
std::vector<Slot> slotTable;
std::vector<Slot>& Slots() { return slotTable; }

constexpr std::size_t MaxSlots = 65535;

}  // namespace

GsSheet RegisterSheet(std::unique_ptr<Sheet> sheet) {
  auto& slots = Slots();
  std::size_t i = 0;
  while (i < slots.size() && slots[i].sheet) ++i;
  if (i == slots.size()) {
    if (slots.size() >= MaxSlots) return 0;
    slots.emplace_back();
  }
  slots[i].sheet = std::move(sheet);
  return (static_cast<GsSheet>(slots[i].generation) << 16) | static_cast<GsSheet>(i + 1);
}

Sheet* FindSheetBySlot(uint16_t slot, uint16_t generation) {
  auto& slots = Slots();
  if (slot == 0 || slot > slots.size()) return nullptr;
  Slot& s = slots[slot - 1];
  return s.generation == generation ? s.sheet.get() : nullptr;
}

Sheet* FindSheet(GsSheet handle) {
  if ((static_cast<uint64_t>(handle) >> 32) != 0) return nullptr;
  return FindSheetBySlot(static_cast<uint16_t>(handle & 0xFFFF),
                         static_cast<uint16_t>((handle >> 16) & 0xFFFF));
}

bool DestroySheet(GsSheet handle) {
  if (FindSheet(handle) == nullptr) return false;
  Slot& s = Slots()[(handle & 0xFFFF) - 1];
  s.sheet.reset();
  ++s.generation;
  return true;
}

}  // namespace wk
