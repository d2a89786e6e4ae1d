// The host's calls to make a worksheet and fill it cell by cell.
#include <memory>
#include <new>
#include <string>

#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"

namespace wk {
namespace {

bool IsTextKind(int32_t kind) {
  return (kind >= CELL_KIND_TEXT && kind <= CELL_KIND_TEXT_LAST) || kind == CELL_KIND_TEXT_WIDE;
}
bool IsByte(int32_t v) { return v >= 0 && v <= 255; }
// Accepts the byte-sized kinds that no dedicated setter writes, so WkSetOther cannot make a number
// or formula cell lacking the fields its own setter fills.
bool IsOtherKind(int32_t kind) {
  return IsByte(kind) && kind != CELL_KIND_EMPTY && kind != CELL_KIND_SKIPPED &&
         kind != CELL_KIND_FORMULA && kind != CELL_KIND_NUMBER && !IsTextKind(kind);
}

// A host's text as stored; a cut one is counted.
std::string HostText(Sheet& sheet, const char* text) {
  // Null and empty both end here as an empty string, before any cutting, so neither can raise the
  // cut count.
  if (text == nullptr || text[0] == '\0') return {};
  bool cut = false;
  std::string stored = StoredHostText(text, &cut);
  if (cut) sheet.CountTextCut();
  return stored;
}

// Stores a host's text (throws std::bad_alloc). A null or empty text is NoText.
TextOffset Store(Sheet& sheet, const char* text) { return sheet.AddText(HostText(sheet, text)); }

// The cell setters' shared first step: resolves the handle, then the cell. Null means an unknown
// handle or no cell from At, and the setters answer 0 for both. sheetOut is written only once the
// sheet is found, so use it only after checking the returned cell.
Cell* Target(GsSheet handle, int32_t column, int32_t row, Sheet** sheetOut) {
  Sheet* sheet = FindSheet(handle);
  if (sheet == nullptr) return nullptr;
  *sheetOut = sheet;
  // The cell is about to change: what its column's cells had in common may no longer hold.
  sheet->ForgetColumnShapes();
  return sheet->At(column, row);
}

// Replaces the cell, keeping only its read-failure mark.
int32_t Put(Cell* target, Cell value) {
  // Only the ReadFails bit survives from the old cell; its other flags go with the old value. A
  // number with display text written over a failing cell ends with both bits set.
  value.flags = static_cast<uint8_t>(value.flags | (target->flags & ReadFails));
  *target = value;
  return 1;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" {

GsSheet GS_WINAPI WkCreateSheet(int32_t columns, int32_t rows) {
  // The limits are checked before the cell count is formed, and that product is taken in 64 bits:
  // 60000 by 60000 is 3600000000, more than int32_t holds.
  if (!SizeAllowed(columns, rows)) return 0;
  // Every cell is written at once: one that does not fit would be met by the system's own end
  // for a process out of memory, not by a failed allocation.
  if (!FitInMemory(int64_t{columns} * rows, 0).fits) return 0;
  try {
    return RegisterSheet(std::make_unique<Sheet>(columns, rows));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void GS_WINAPI WkDestroySheet(GsSheet sheet) { DestroySheet(sheet); }

int32_t GS_WINAPI WkSheetColumns(GsSheet handle) {
  Sheet* s = FindSheet(handle);
  return s != nullptr ? s->Columns() : 0;
}

int32_t GS_WINAPI WkSheetRows(GsSheet handle) {
  Sheet* s = FindSheet(handle);
  return s != nullptr ? s->Rows() : 0;
}

int32_t GS_WINAPI WkSetTitle(GsSheet handle, int32_t column, const char* text) {
  Sheet* s = FindSheet(handle);
  // Columns count from 1, so a sheet of 5 accepts 1 to 5.
  if (s == nullptr || column < 1 || column > s->Columns()) return 0;
  try {
    s->SetTitle(column, Store(*s, text));
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int32_t GS_WINAPI WkSetEmpty(GsSheet handle, int32_t column, int32_t row) {
  Sheet* s = nullptr;
  Cell* c = Target(handle, column, row, &s);
  return c != nullptr ? Put(c, Cell{}) : 0;
}

int32_t GS_WINAPI WkSetSkipped(GsSheet handle, int32_t column, int32_t row) {
  Sheet* s = nullptr;
  Cell* c = Target(handle, column, row, &s);
  if (c == nullptr) return 0;
  Cell v;
  v.kind = CELL_KIND_SKIPPED;
  return Put(c, v);
}

int32_t GS_WINAPI WkSetNumber(GsSheet handle, int32_t column, int32_t row, double value,
                              int32_t formatCategory, int32_t dateKind,
                              const char* displayText) {
  Sheet* s = nullptr;
  Cell* c = Target(handle, column, row, &s);
  // Ranges are checked before the casts to uint8_t below, where 256 would turn into 0.
  if (c == nullptr || !IsByte(formatCategory) || !IsByte(dateKind)) return 0;
  Cell v;
  v.kind = CELL_KIND_NUMBER;
  v.SetNumber(value);
  v.formatCategory = static_cast<uint8_t>(formatCategory);
  v.dateKind = static_cast<uint8_t>(dateKind);
  if (displayText != nullptr) {
    try {
      // Storing comes before Put, so when it throws, the target keeps its former contents.
      v.SetText(s->AddNumberText(value, HostText(*s, displayText)));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    v.flags = HasDisplay;
  }
  return Put(c, v);
}

static int32_t SetTextual(GsSheet handle, int32_t column, int32_t row, int32_t kind,
                          const char* text) {
  Sheet* s = nullptr;
  Cell* c = Target(handle, column, row, &s);
  if (c == nullptr) return 0;
  try {
    // The text is stored while Put's arguments are evaluated, so a failed allocation returns 0
    // with the old cell still in place.
    return Put(c, TextCell(static_cast<uint8_t>(kind), Store(*s, text)));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int32_t GS_WINAPI WkSetText(GsSheet handle, int32_t column, int32_t row, int32_t kind,
                            const char* text) {
  return IsTextKind(kind) ? SetTextual(handle, column, row, kind, text) : 0;
}

int32_t GS_WINAPI WkSetOther(GsSheet handle, int32_t column, int32_t row, int32_t kind,
                             const char* displayText) {
  // The kind is tested first, so a refused one never reaches Target and leaves the sheet's column
  // shapes alone.
  return IsOtherKind(kind) ? SetTextual(handle, column, row, kind, displayText) : 0;
}

int32_t GS_WINAPI WkSetFormula(GsSheet handle, int32_t column, int32_t row,
                               const WkFormula* formula) {
  Sheet* s = nullptr;
  Cell* c = Target(handle, column, row, &s);
  // A formula's value may not itself be of the formula kind, and all three numbers must fit a byte
  // before they are narrowed.
  if (c == nullptr || formula == nullptr || !IsByte(formula->valueKind) ||
      formula->valueKind == CELL_KIND_FORMULA || !IsByte(formula->formatCategory) ||
      !IsByte(formula->dateKind))
    return 0;
  Formula f;
  f.valueKind = static_cast<uint8_t>(formula->valueKind);
  f.number = formula->number;
  f.formatCategory = static_cast<uint8_t>(formula->formatCategory);
  f.dateKind = static_cast<uint8_t>(formula->dateKind);
  f.chained = formula->chained != 0;
  try {
    f.text = Store(*s, formula->text);
    // hasDisplay tells an empty display text from none at all; the stored text could not, since
    // Store treats null and empty alike.
    if (formula->displayText != nullptr) {
      f.display = Store(*s, formula->displayText);
      f.hasDisplay = true;
    }
    // The cell's text slot carries what AddFormula returns, while the value, formats and texts
    // travel in the Formula.
    return Put(c, TextCell(CELL_KIND_FORMULA, s->AddFormula(f)));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Adds the mark without touching kind or value. Put carries it over, so it may be set before or
// after the cell is filled, and no setter here removes it.
int32_t GS_WINAPI WkSetReadFailure(GsSheet handle, int32_t column, int32_t row) {
  Sheet* s = nullptr;
  Cell* c = Target(handle, column, row, &s);
  if (c == nullptr) return 0;
  c->flags = static_cast<uint8_t>(c->flags | ReadFails);
  return 1;
}

int32_t GS_WINAPI WkSetReadObserver(GsSheet handle, WkReadObserver observer, void* context) {
  Sheet* s = FindSheet(handle);
  if (s == nullptr) return 0;
  s->observer = observer;
  s->observerContext = context;
  return 1;
}

uint64_t GS_WINAPI WkReadCount(GsSheet handle) {
  Sheet* s = FindSheet(handle);
  // An unknown handle also gives 0, so 0 alone does not show that the sheet exists.
  return s != nullptr ? s->readCount.Total() : 0;
}

}  // extern "C"
