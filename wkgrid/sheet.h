// A worksheet in memory: a dense grid of 16-byte cells, row after row, with every text in one
// arena, and the registry that names live worksheets by handle.
#ifndef GRIDSEND_WKGRID_SHEET_H
#define GRIDSEND_WKGRID_SHEET_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string_view>
#include <vector>

#include "outside/abi.h"
#include "wkgrid/text_arena.h"
#include "wkgrid/wkgrid.h"

namespace wk {

// An arena offset that names no text: the empty text.
inline constexpr uint32_t NoText = UINT32_MAX;

// Largest worksheet: 65,536 columns and 64 Mi cells (1 GiB of cells), so that a size check
// protects the 32-bit build as well.
inline constexpr int64_t MaxColumns = 65536;
inline constexpr int64_t MaxCells = int64_t{1} << 26;

// A text in the arena is a length, its bytes and a NUL. The length is one byte below 255 (the
// common short text costs what it always did); 255 marks a two-byte little-endian length after
// it, for texts of 255 bytes and more.
inline constexpr std::size_t ShortTextLength = 255;
// The arena bytes a stored text of `bytes` bytes takes (0 for the empty text, which takes none).
inline constexpr std::size_t StoredTextCost(std::size_t bytes) {
  return bytes == 0 ? 0 : bytes + (bytes < ShortTextLength ? 1 : 3) + 1;
}

enum CellFlag : uint8_t {
  HasDisplay = 1,  // text holds the displayed text of a number (else it is generated)
  ReadFails = 2,   // ReadCell of this cell fails
};

struct Cell {
  double number = 0.0;     // kind 22
  uint32_t text = NoText;  // texts, displayed texts; for kind 17 the index of its Formula
  uint8_t kind = CELL_KIND_EMPTY;
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  uint8_t flags = 0;
};
static_assert(sizeof(Cell) == 16, "a cell costs 16 bytes plus its text");
static_assert(std::is_trivially_destructible_v<Cell>, "cells are freed without destruction");

struct Formula {
  double number = 0.0;
  uint32_t text = NoText;     // the text value
  uint32_t display = NoText;  // the displayed text, when hasDisplay
  uint8_t valueKind = CELL_KIND_EMPTY;
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  bool chained = false;
  bool hasDisplay = false;  // else the displayed text comes from the value
};

class Sheet {
 public:
  Sheet(int32_t columns, int32_t rows);  // throws std::bad_alloc

  // A worksheet whose cells are made empty by the caller, rows at a time, with EmptyRows
  // before any of them is used: the threads that fill a large worksheet then each touch their
  // own rows first.
  struct RowsLeftToCaller {};
  Sheet(int32_t columns, int32_t rows, RowsLeftToCaller);
  // Makes the rows [first, first + count) (counted from 1, within the worksheet) empty.
  void EmptyRows(int32_t first, int32_t count);

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }

  // The cell (column, row) counted from 1; null outside the worksheet. Inline: every cell
  // read passes here.
  Cell* At(int32_t column, int32_t row) {
    if (column < 1 || column > columns_ || row < 1 || row > rows_) return nullptr;
    return &cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column - 1)];
  }

  // Stores an already sanitised text of at most MaxTextBytes; NoText for "" or when the arena
  // is full (more than 4 GiB of text).
  uint32_t AddText(std::string_view stored);
  // The text at offset, NUL-terminated; "" for NoText.
  const char* Text(uint32_t offset) const;
  std::string_view TextView(uint32_t offset) const;

  // For filling parts of a worksheet at the same time: the arena is made `bytes` long (less
  // than NoText), and each part stores its texts in a range of it of its own with PutTextAt,
  // which moves `at` past the text. False when the text does not fit before `end`; offset is
  // NoText for "". TrimTextArena drops what lies past `used`.
  void SizeTextArena(std::size_t bytes) { arena_.resize(bytes); }
  bool PutTextAt(std::string_view stored, std::size_t& at, std::size_t end, uint32_t& offset);
  void TrimTextArena(std::size_t used) {
    if (used < arena_.size()) arena_.resize(used);
  }

  // The title of the column; "" when none.
  void SetTitle(int32_t column, uint32_t text);
  uint32_t Title(int32_t column) const;

  // The formula with the index; null when there is none.
  const Formula* FormulaAt(uint32_t index) const;
  // Appends a formula; its index, or NoText when no index is left.
  uint32_t AddFormula(const Formula& f);

  // Texts that were cut to MaxTextBytes on their way in (a load's fields and titles, a host's
  // texts); counted from every thread that fills the worksheet, which a cut rarely reaches.
  void CountTextCut() { textsCut_.fetch_add(1, std::memory_order_relaxed); }
  int64_t TextsCut() const { return textsCut_.load(std::memory_order_relaxed); }

  WkReadObserver observer = nullptr;
  void* observerContext = nullptr;
  uint64_t readCount = 0;

 private:
  int32_t columns_;
  int32_t rows_;
  struct FreeCells {
    void operator()(Cell* cells) const { ::operator delete(cells); }
  };
  std::unique_ptr<Cell[], FreeCells> cells_;
  std::vector<uint32_t> titles_;
  TextArena arena_;  // per text: its length (see StoredTextCost), the bytes, a NUL
  std::vector<Formula> formulas_;
  std::atomic<int64_t> textsCut_{0};
};

// True when a size is one WkCreateSheet accepts.
bool SizeAllowed(int64_t columns, int64_t rows);

// The registry of live worksheets. A handle is (generation << 16) | slot, slot from 1, so a
// handle or a record of a destroyed worksheet is recognised once its slot is reused.
GsSheet RegisterSheet(std::unique_ptr<Sheet> sheet);  // 0 when no slot is left
Sheet* FindSheet(GsSheet handle);
Sheet* FindSheetBySlot(uint16_t slot, uint16_t generation);
bool DestroySheet(GsSheet handle);

}  // namespace wk

#endif
