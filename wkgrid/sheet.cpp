#include "wkgrid/sheet.h"

#include <algorithm>
#include <cstring>

#include "wkgrid/utf8_text.h"

namespace wk {

bool SizeAllowed(int64_t columns, int64_t rows) {
  return columns >= 0 && rows >= 0 && columns <= MaxColumns && rows <= INT32_MAX &&
         columns * rows <= MaxCells;
}

Sheet::Sheet(int32_t columns, int32_t rows, RowsLeftToCaller)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<Cell*>(::operator new(static_cast<std::size_t>(columns) *
                                                static_cast<std::size_t>(rows) * sizeof(Cell)))),
      titles_(static_cast<std::size_t>(columns), NoText) {}

Sheet::Sheet(int32_t columns, int32_t rows) : Sheet(columns, rows, RowsLeftToCaller{}) {
  EmptyRows(1, rows);
}

void Sheet::EmptyRows(int32_t first, int32_t count) {
  if (first < 1 || count <= 0 || first > rows_ || count > rows_ - first + 1) return;
  const std::size_t width = static_cast<std::size_t>(columns_);
  std::uninitialized_fill_n(cells_.get() + static_cast<std::size_t>(first - 1) * width,
                            static_cast<std::size_t>(count) * width, Cell{});
}

namespace {

// Writes the text's length, bytes and NUL at p, which has StoredTextCost(text.size()) bytes.
void PutStoredText(char* p, std::string_view text) {
  const std::size_t n = text.size();
  if (n < ShortTextLength) {
    *p++ = static_cast<char>(n);
  } else {
    *p++ = static_cast<char>(ShortTextLength);
    *p++ = static_cast<char>(n & 0xFF);
    *p++ = static_cast<char>(n >> 8);
  }
  std::memcpy(p, text.data(), n);
  p[n] = '\0';
}

}  // namespace

uint32_t Sheet::AddText(std::string_view stored) {
  if (stored.empty()) return NoText;
  // Callers cut on a character boundary first; this only keeps the length in its two bytes.
  if (stored.size() > MaxTextBytes) stored = stored.substr(0, MaxTextBytes);
  const std::size_t offset = arena_.size();
  const std::size_t cost = StoredTextCost(stored.size());
  if (offset + cost >= NoText) return NoText;
  PutStoredText(arena_.extend(cost), stored);
  return static_cast<uint32_t>(offset);
}

bool Sheet::PutTextAt(std::string_view stored, std::size_t& at, std::size_t end,
                      uint32_t& offset) {
  offset = NoText;
  if (stored.empty()) return true;
  if (stored.size() > MaxTextBytes) stored = stored.substr(0, MaxTextBytes);
  const std::size_t cost = StoredTextCost(stored.size());
  end = std::min(end, arena_.size());
  if (at > end || end - at < cost) return false;
  PutStoredText(arena_.data() + at, stored);
  offset = static_cast<uint32_t>(at);
  at += cost;
  return true;
}

const char* Sheet::Text(uint32_t offset) const {
  if (offset == NoText || offset >= arena_.size()) return "";
  return TextView(offset).data();
}

std::string_view Sheet::TextView(uint32_t offset) const {
  if (offset == NoText || offset >= arena_.size()) return {};
  const auto* p = reinterpret_cast<const unsigned char*>(arena_.data() + offset);
  if (p[0] < ShortTextLength) return {reinterpret_cast<const char*>(p + 1), p[0]};
  const std::size_t n = static_cast<std::size_t>(p[1]) | (static_cast<std::size_t>(p[2]) << 8);
  return {reinterpret_cast<const char*>(p + 3), n};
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
