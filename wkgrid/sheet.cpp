#include "wkgrid/sheet.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/memory_room.h"
#include "platform/share_on_threads.h"
#include "wkgrid/utf8_text.h"

namespace wk {

using gsplatform::ShareOnThreads;

bool SizeAllowed(int64_t columns, int64_t rows) {
  return columns >= 0 && rows >= 0 && columns <= MaxColumns && rows <= INT32_MAX;
}

namespace {

std::atomic<uint64_t> fixedRoom{0};

// A 32-bit process has 2 GiB of address space for everything: the worksheet may take what is
// left of it beside the code, the stacks and the heap's own use.
constexpr uint64_t AddressSpaceRoom = (uint64_t{2} << 30) - (uint64_t{256} << 20);

std::string WithSeparators(uint64_t v) {
  std::string digits = std::to_string(v);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace

uint64_t MemoryRoom() {
  const uint64_t fixed = fixedRoom.load(std::memory_order_relaxed);
  if (fixed != 0) return fixed;
  const uint64_t room = GsMemoryRoom();
  return room != 0 ? room : UINT64_MAX;
}

void SetMemoryRoom(uint64_t bytes) { fixedRoom.store(bytes, std::memory_order_relaxed); }

MemoryFit FitInMemory(int64_t cells, uint64_t textBytes) {
  MemoryFit fit;
  const uint64_t n = cells > 0 ? static_cast<uint64_t>(cells) : 0;
  // Past this many the product would not be counted right; no memory holds that many anyway.
  constexpr uint64_t MostCounted = UINT64_MAX / 64;
  if (n > MostCounted || textBytes > MostCounted) {
    fit.need = UINT64_MAX;
    return fit;
  }
  fit.need = n * sizeof(Cell) + textBytes;
  // A small worksheet fits whatever the system says, and asking costs a small export's load
  // several reads of /proc and /sys.
  constexpr uint64_t AlwaysFits = uint64_t{64} << 20;
  if (fit.need <= AlwaysFits && fixedRoom.load(std::memory_order_relaxed) == 0) {
    fit.fits = true;
    return fit;
  }
  uint64_t room = MemoryRoom();
  if constexpr (sizeof(void*) < 8) room = std::min(room, AddressSpaceRoom);
  fit.fits = fit.need <= room;
  // Said only where the group alone would refuse it. Compared with the need, not with the room
  // read above: the group's use (its page cache among it) moves between the two readings.
  uint64_t groupLimit = 0, groupRoom = 0;
  if (!fit.fits && fixedRoom.load(std::memory_order_relaxed) == 0 &&
      GsGroupMemory(&groupLimit, &groupRoom) != 0 && groupRoom < fit.need) {
    fit.groupAllows = groupLimit;
  }
  return fit;
}

namespace {

// In gigabytes of 10^9 bytes with one decimal, rounded up (a need) or down (a limit), so that
// neither is ever put more kindly than it is.
std::string Gigabytes(uint64_t bytes, bool up) {
  const uint64_t tenths = bytes / 100000000 + (up && bytes % 100000000 != 0 ? 1 : 0);
  return WithSeparators(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
}

}  // namespace

std::string DoesNotFitMessage(int64_t cells, uint64_t need, uint64_t groupAllows) {
  const std::string size = need == UINT64_MAX ? "more than any memory holds" : Gigabytes(need, true);
  std::string text = "the worksheet does not fit in memory: " +
                     WithSeparators(cells > 0 ? static_cast<uint64_t>(cells) : 0) +
                     " cells need " + size;
  if (groupAllows != 0) text += " (the control group allows " + Gigabytes(groupAllows, false) + ")";
  return text;
}

Sheet::Sheet(int32_t columns, int32_t rows, RowsLeftToCaller)
    : columns_(columns), rows_(rows), titles_(static_cast<std::size_t>(columns), NoText) {
  // Counted in 64 bits first: on a 32-bit build the product may not fit a size_t.
  const uint64_t bytes =
      static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows) * sizeof(Cell);
  if (bytes > SIZE_MAX) throw std::bad_alloc();
  cells_.reset(static_cast<Cell*>(::operator new(static_cast<std::size_t>(bytes))));
}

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

TextOffset Sheet::AddText(std::string_view stored) {
  if (stored.empty()) return NoText;
  // Callers cut on a character boundary first; this only keeps the length in its two bytes.
  if (stored.size() > MaxTextBytes) stored = stored.substr(0, MaxTextBytes);
  const std::size_t offset = arena_.size();
  PutStoredText(arena_.extend(StoredTextCost(stored.size())), stored);
  return offset;
}

TextOffset Sheet::AddNumberText(double number, std::string_view stored) {
  if (stored.size() > MaxTextBytes) stored = stored.substr(0, MaxTextBytes);
  char* p = arena_.extend(StoredNumberTextCost(stored.size()) + (stored.empty() ? 2 : 0));
  std::memcpy(p, &number, NumberPrefixBytes);
  p += NumberPrefixBytes;
  if (stored.empty()) {
    p[0] = 0;  // an empty displayed text still needs its place: its length and NUL
    p[1] = '\0';
  } else {
    PutStoredText(p, stored);
  }
  return static_cast<TextOffset>(p - arena_.data());
}

bool Sheet::PutTextAt(std::string_view stored, std::size_t& at, std::size_t end,
                      TextOffset& offset) {
  offset = NoText;
  if (stored.empty()) return true;
  if (stored.size() > MaxTextBytes) stored = stored.substr(0, MaxTextBytes);
  const std::size_t cost = StoredTextCost(stored.size());
  end = std::min(end, arena_.size());
  if (at > end || end - at < cost) return false;
  PutStoredText(arena_.data() + at, stored);
  offset = at;
  at += cost;
  return true;
}

bool Sheet::PutNumberTextAt(double number, std::string_view stored, std::size_t& at,
                            std::size_t end, TextOffset& offset) {
  offset = NoText;
  if (stored.empty()) return false;  // a number shown as "" keeps no text of its own
  if (stored.size() > MaxTextBytes) stored = stored.substr(0, MaxTextBytes);
  const std::size_t cost = StoredNumberTextCost(stored.size());
  end = std::min(end, arena_.size());
  if (at > end || end - at < cost) return false;
  std::memcpy(arena_.data() + at, &number, NumberPrefixBytes);
  PutStoredText(arena_.data() + at + NumberPrefixBytes, stored);
  offset = at + NumberPrefixBytes;
  at += cost;
  return true;
}

void Sheet::DropText(std::size_t from, std::size_t bytes) {
  if (from < arena_.size() && bytes != 0)
    GsGiveBackPages(arena_.data() + from, std::min(bytes, arena_.size() - from));
}

const char* Sheet::Text(TextOffset offset) const {
  if (offset >= arena_.size()) return "";
  return TextView(offset).data();
}

std::string_view Sheet::TextView(TextOffset offset) const {
  if (offset >= arena_.size()) return {};
  const auto* p = reinterpret_cast<const unsigned char*>(arena_.data() + offset);
  if (p[0] < ShortTextLength) return {reinterpret_cast<const char*>(p + 1), p[0]};
  const std::size_t n = static_cast<std::size_t>(p[1]) | (static_cast<std::size_t>(p[2]) << 8);
  return {reinterpret_cast<const char*>(p + 3), n};
}

double Sheet::NumberBefore(TextOffset offset) const {
  double d = 0.0;
  if (offset >= NumberPrefixBytes && offset < arena_.size())
    std::memcpy(&d, arena_.data() + (offset - NumberPrefixBytes), sizeof d);
  return d;
}

namespace {

// A cell's kind, format category, date kind and flags, the four bytes after its value, as one
// word; the mask keeps what a column's cells must share (all but HasDisplay).
uint32_t ShapeWord(const Cell& cell) {
  uint32_t w;
  std::memcpy(&w, &cell.kind, sizeof w);
  return w;
}
uint32_t ShapeMask() {
  const uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, ReadFails};
  uint32_t w;
  std::memcpy(&w, bytes, sizeof w);
  return w;
}
static_assert(offsetof(Cell, flags) == offsetof(Cell, kind) + 3, "the four bytes are together");

}  // namespace

void Sheet::NoteColumnShapes(unsigned threads) {
  shapes_.clear();
  const std::size_t columns = static_cast<std::size_t>(columns_);
  if (columns == 0 || rows_ == 0) return;
  // Bands of rows, each on one thread, compared with the first row: a column is uniform when
  // no cell of any band differs from it.
  constexpr std::size_t BandRows = std::size_t{1} << 16;
  const std::size_t rows = static_cast<std::size_t>(rows_);
  const std::size_t bands = (rows + BandRows - 1) / BandRows;
  const uint32_t mask = ShapeMask();
  const Cell* first = cells_.get();
  std::vector<uint32_t> firstWords(columns), differs(bands * columns, 0);
  for (std::size_t c = 0; c < columns; ++c) firstWords[c] = ShapeWord(first[c]) & mask;
  ShareOnThreads(0, bands, threads, [] {}, [&](std::size_t band) {
    uint32_t* d = differs.data() + band * columns;
    const Cell* row = first + band * BandRows * columns;
    const std::size_t end = std::min(rows, (band + 1) * BandRows) - band * BandRows;
    for (std::size_t r = 0; r < end; ++r, row += columns) {
      for (std::size_t c = 0; c < columns; ++c) d[c] |= (ShapeWord(row[c]) & mask) ^ firstWords[c];
    }
  });
  std::vector<ColumnShape> found(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    uint32_t d = 0;
    for (std::size_t band = 0; band < bands; ++band) d |= differs[band * columns + c];
    found[c] = {first[c].kind, first[c].formatCategory, first[c].dateKind,
                d == 0 && !(first[c].flags & ReadFails)};
  }
  shapes_ = std::move(found);
}

void Sheet::SetTitle(int32_t column, TextOffset text) {
  if (column >= 1 && column <= columns_) titles_[static_cast<std::size_t>(column - 1)] = text;
}

TextOffset Sheet::Title(int32_t column) const {
  if (column < 1 || column > columns_) return NoText;
  return titles_[static_cast<std::size_t>(column - 1)];
}

const Formula* Sheet::FormulaAt(uint64_t index) const {
  return index < formulas_.size() ? &formulas_[static_cast<std::size_t>(index)] : nullptr;
}

uint64_t Sheet::AddFormula(const Formula& f) {
  formulas_.push_back(f);
  return formulas_.size() - 1;
}

uint64_t Sheet::BytesHeld() const {
  return static_cast<uint64_t>(columns_) * static_cast<uint64_t>(rows_) * sizeof(Cell) +
         titles_.capacity() * sizeof(TextOffset) + arena_.capacity() +
         formulas_.capacity() * sizeof(Formula);
}

namespace {

constexpr std::size_t MaxSlots = 65535;

}  // namespace

// Constant-initialised at namespace scope, so the lookup made for every cell read tests no
// guard.
std::vector<SheetSlot> sheetSlots;

GsSheet RegisterSheet(std::unique_ptr<Sheet> sheet) {
  auto& slots = sheetSlots;
  std::size_t i = 0;
  while (i < slots.size() && slots[i].sheet) ++i;
  if (i == slots.size()) {
    if (slots.size() >= MaxSlots) return 0;
    slots.emplace_back();
  }
  slots[i].sheet = std::move(sheet);
  return (static_cast<GsSheet>(slots[i].generation) << 16) | static_cast<GsSheet>(i + 1);
}

bool DestroySheet(GsSheet handle) {
  if (FindSheet(handle) == nullptr) return false;
  SheetSlot& s = sheetSlots[(handle & 0xFFFF) - 1];
  s.sheet.reset();
  ++s.generation;
  return true;
}

}  // namespace wk
