// A worksheet in memory: a dense grid of 12-byte cells, row after row, with every text in one
// arena, and the registry that names live worksheets by handle.
#ifndef GRIDSEND_WKGRID_SHEET_H
#define GRIDSEND_WKGRID_SHEET_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "outside/abi.h"
#include "wkgrid/read_tally.h"
#include "wkgrid/text_arena.h"
#include "wkgrid/wkgrid.h"

namespace wk {

// Where a text lies in the arena: 64-bit, so a worksheet may hold more than 4 GiB of text.
using TextOffset = uint64_t;
// An arena offset that names no text: the empty text.
inline constexpr TextOffset NoText = UINT64_MAX;

// Largest worksheet: 65,536 columns and INT32_MAX rows. The cells have no count of their own
// beyond that: a worksheet is as large as the memory it needs is at hand (MemoryFit).
inline constexpr int64_t MaxColumns = 65536;

// A text in the arena is a length, its bytes and a NUL. The length is one byte below 255 (the
// common short text costs what it always did); 255 marks a two-byte little-endian length after
// it, for texts of 255 bytes and more.
inline constexpr std::size_t ShortTextLength = 255;
// The arena bytes a stored text of `bytes` bytes takes (0 for the empty text, which takes none).
inline constexpr std::size_t StoredTextCost(std::size_t bytes) {
  return bytes == 0 ? 0 : bytes + (bytes < ShortTextLength ? 1 : 3) + 1;
}
// A number that keeps a displayed text of its own keeps its value in the arena too, in the
// 8 bytes before the text: its cell's 8 bytes then name the text.
inline constexpr std::size_t NumberPrefixBytes = 8;
inline constexpr std::size_t StoredNumberTextCost(std::size_t bytes) {
  return NumberPrefixBytes + StoredTextCost(bytes);
}

enum CellFlag : uint8_t {
  HasDisplay = 1,  // a number whose value and displayed text are in the arena (else generated)
  ReadFails = 2,   // ReadCell of this cell fails
};

// 12 bytes: 8 of value and 4 of kind. The value is a cell's number (kind 22 without a displayed
// text of its own), or an arena offset (texts, displayed texts, a number with HasDisplay), or
// for kind 17 the index of its Formula. Held as two 32-bit words and read with memcpy, so the
// cells pack on 4-byte alignment.
struct Cell {
  uint32_t value[2] = {0, 0};
  uint8_t kind = CELL_KIND_EMPTY;
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  uint8_t flags = 0;

  double Number() const {
    double d;
    std::memcpy(&d, value, sizeof d);
    return d;
  }
  void SetNumber(double d) { std::memcpy(value, &d, sizeof d); }
  TextOffset Text() const {
    TextOffset t;
    std::memcpy(&t, value, sizeof t);
    return t;
  }
  void SetText(TextOffset t) { std::memcpy(value, &t, sizeof t); }
};
static_assert(sizeof(Cell) == 12, "a cell costs 12 bytes plus its text");
static_assert(std::is_trivially_destructible_v<Cell>, "cells are freed without destruction");

// A new cell of no kind holds NoText, as an empty text would.
inline Cell TextCell(uint8_t kind, TextOffset text) {
  Cell c;
  c.kind = kind;
  c.SetText(text);
  return c;
}

// What every cell of a column has in common, when they all do: the three bytes a cell record
// carries, and none of them fails to read. ReadCell then fills a record without touching the
// cell, so a walk down a column of a row-major grid does not stream the whole grid through the
// cache once per column.
struct ColumnShape {
  uint8_t kind = CELL_KIND_EMPTY;
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  bool uniform = false;  // else the cells differ: each is read
};

struct Formula {
  double number = 0.0;
  TextOffset text = NoText;     // the text value
  TextOffset display = NoText;  // the displayed text, when hasDisplay
  uint8_t valueKind = CELL_KIND_EMPTY;
  uint8_t formatCategory = 0;
  uint8_t dateKind = 0;
  bool chained = false;
  bool hasDisplay = false;  // else the displayed text comes from the value
};

// The memory a worksheet of `cells` cells and `textBytes` of texts needs, and whether it is at
// hand: counted in 64 bits whatever the build, against what the system can still give the
// process (MemoryRoom), and on a 32-bit build against the 2 GiB of its address space too.
struct MemoryFit {
  uint64_t need = 0;
  bool fits = false;
  // Where the process's control group is what leaves too little room: the group's limit.
  uint64_t groupAllows = 0;
};
MemoryFit FitInMemory(int64_t cells, uint64_t textBytes);
// "the worksheet does not fit in memory: 100,000,000 cells need 1.7 GB", and where a control
// group's limit is what refuses it, " (the control group allows 0.5 GB)".
std::string DoesNotFitMessage(int64_t cells, uint64_t need, uint64_t groupAllows = 0);
// What the process can still take, in bytes: the test seam's value when set (SetMemoryRoom),
// else the system's word (GsMemoryRoom), UINT64_MAX when it has none.
uint64_t MemoryRoom();
// A fixed room for tests; 0 gives the system's word back.
void SetMemoryRoom(uint64_t bytes);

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

  // The shape shared by every cell of the column; null when the cells differ, when it is not
  // known, or outside the worksheet.
  const ColumnShape* UniformShape(int32_t column) const {
    if (column < 1 || static_cast<std::size_t>(column) > shapes_.size()) return nullptr;
    const ColumnShape& s = shapes_[static_cast<std::size_t>(column - 1)];
    return s.uniform ? &s : nullptr;
  }
  // Finds the shapes from the cells as they are now (on up to `threads` threads). Whoever
  // changes a cell afterwards calls ForgetColumnShapes first.
  void NoteColumnShapes(unsigned threads);  // throws std::bad_alloc
  void ForgetColumnShapes() { shapes_.clear(); }

  // Stores an already sanitised text of at most MaxTextBytes; NoText for "".
  TextOffset AddText(std::string_view stored);  // throws std::bad_alloc
  // Stores a number with its displayed text (not ""): the offset its cell keeps with
  // HasDisplay.
  TextOffset AddNumberText(double number, std::string_view stored);  // throws std::bad_alloc
  // The text at offset, NUL-terminated; "" for NoText.
  const char* Text(TextOffset offset) const;
  std::string_view TextView(TextOffset offset) const;
  // The number stored before the text at offset by AddNumberText or PutNumberTextAt.
  double NumberBefore(TextOffset offset) const;
  // A cell's number, from the cell or, with HasDisplay, from the arena.
  double NumberOf(const Cell& cell) const {
    return (cell.flags & HasDisplay) ? NumberBefore(cell.Text()) : cell.Number();
  }

  // For filling parts of a worksheet at the same time: the arena is made `bytes` long, and
  // each part stores its texts in a range of it of its own with PutTextAt, which moves `at`
  // past the text. False when the text does not fit before `end`; offset is NoText for "".
  // TrimTextArena drops what lies past `used`.
  void SizeTextArena(std::size_t bytes) { arena_.resize(bytes); }  // throws std::bad_alloc
  bool PutTextAt(std::string_view stored, std::size_t& at, std::size_t end, TextOffset& offset);
  bool PutNumberTextAt(double number, std::string_view stored, std::size_t& at,
                       std::size_t end, TextOffset& offset);
  void TrimTextArena(std::size_t used) { arena_.shrink(used); }
  // Moves the `bytes` bytes of the arena at `from` down to `to` (to <= from), for closing the
  // gaps the parts left behind; the cells that name them are moved on by the caller.
  void MoveTextDown(std::size_t from, std::size_t to, std::size_t bytes) {
    if (bytes != 0 && from != to) std::memmove(arena_.data() + to, arena_.data() + from, bytes);
  }
  // The pages of [from, from + bytes) no longer hold anything wanted: the system takes them
  // back, so the bytes moved down do not stay resident twice.
  void DropText(std::size_t from, std::size_t bytes);
  std::size_t TextBytes() const { return arena_.size(); }

  // The title of the column; "" when none.
  void SetTitle(int32_t column, TextOffset text);
  TextOffset Title(int32_t column) const;

  // The formula with the index; null when there is none.
  const Formula* FormulaAt(uint64_t index) const;
  // Appends a formula: its index.
  uint64_t AddFormula(const Formula& f);  // throws std::bad_alloc

  // The bytes the worksheet holds for its cells, titles, texts and formulas (the bytes
  // reserved, whether or not yet written).
  uint64_t BytesHeld() const;

  // Texts that were cut to MaxTextBytes on their way in (a load's fields and titles, a host's
  // texts), by column where the caller knows it (from 1; 0: not known); counted from every
  // thread that fills the worksheet, which a cut rarely reaches.
  void CountTextCut(int32_t column = 0) {
    textsCut_.fetch_add(1, std::memory_order_relaxed);
    if (column <= 0) return;
    const std::lock_guard<std::mutex> lock(cutMutex_);
    ++cutByColumn_[column];
  }
  int64_t TextsCut() const { return textsCut_.load(std::memory_order_relaxed); }
  // The cuts counted by column, once the filling threads are done.
  const std::map<int32_t, int64_t>& TextsCutByColumn() const { return cutByColumn_; }

  // What a load changed in a value, or met in its input, for the host to tell its user
  // (WkGetLoadNote). Added from one thread, once the cells are in place.
  struct LoadNote {
    int32_t column = 0;    // from 1; 0: the input as a whole
    bool changes = false;  // a value was changed (a strict host refuses the worksheet)
    std::string text;      // host text, without the column's name: "1 text cut to ..."
  };
  void AddLoadNote(LoadNote note) { loadNotes_.push_back(std::move(note)); }  // may throw
  const std::vector<LoadNote>& LoadNotes() const { return loadNotes_; }

  WkReadObserver observer = nullptr;
  void* observerContext = nullptr;
  ReadTally readCount;

 private:
  int32_t columns_;
  int32_t rows_;
  struct FreeCells {
    void operator()(Cell* cells) const { ::operator delete(cells); }
  };
  std::unique_ptr<Cell[], FreeCells> cells_;
  std::vector<TextOffset> titles_;
  std::vector<ColumnShape> shapes_;  // one per column, or none
  TextArena arena_;  // per text: its length (see StoredTextCost), the bytes, a NUL
  std::vector<Formula> formulas_;
  std::atomic<int64_t> textsCut_{0};
  std::mutex cutMutex_;
  std::map<int32_t, int64_t> cutByColumn_;
  std::vector<LoadNote> loadNotes_;
};

// True when a size is one WkCreateSheet accepts.
bool SizeAllowed(int64_t columns, int64_t rows);

// The registry of live worksheets. A handle is (generation << 16) | slot, slot from 1, so a
// handle or a record of a destroyed worksheet is recognised once its slot is reused.
GsSheet RegisterSheet(std::unique_ptr<Sheet> sheet);  // 0 when no slot is left
bool DestroySheet(GsSheet handle);

// Slot i of the table is handle slot i + 1. Slots are reused; the generation tells apart the
// worksheets that held one slot in turn.
struct SheetSlot {
  std::unique_ptr<Sheet> sheet;
  uint16_t generation = 0;
};
extern std::vector<SheetSlot> sheetSlots;

// Inline, as every cell read looks its worksheet up.
inline Sheet* FindSheetBySlot(uint16_t slot, uint16_t generation) {
  if (slot == 0 || slot > sheetSlots.size()) return nullptr;
  const SheetSlot& s = sheetSlots[slot - 1];
  return s.generation == generation ? s.sheet.get() : nullptr;
}
inline Sheet* FindSheet(GsSheet handle) {
  if ((static_cast<uint64_t>(handle) >> 32) != 0) return nullptr;
  return FindSheetBySlot(static_cast<uint16_t>(handle & 0xFFFF),
                         static_cast<uint16_t>((handle >> 16) & 0xFFFF));
}

}  // namespace wk

#endif
