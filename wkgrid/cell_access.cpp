// The six functions the plug-in reads cells with. Each validates its record or handle: a
// record of a destroyed worksheet or plain garbage gives "" or 0, never a crash.
#include <cstring>
#include <string>
#include <string_view>

#include "wkgrid/cell_record.h"
#include "wkgrid/display_text.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/utf8_text.h"
#include "wkgrid/wkgrid.h"

namespace wk {
namespace {

bool IsTextKind(uint8_t kind) {
  return (kind >= CELL_KIND_TEXT && kind <= CELL_KIND_TEXT_LAST) || kind == CELL_KIND_TEXT_WIDE;
}

int32_t CopyOut(char* buffer, std::string_view text) {
  if (buffer == nullptr) return 0;
  // Stored texts are already at most MaxTextBytes; generated ones are short. Cut all the same:
  // the caller's buffer holds MaxTextBytes and the NUL.
  std::size_t n = text.size() <= MaxTextBytes ? text.size() : CutHostOnCharBoundary(text);
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

// The displayed text of a cell; generated texts go to scratch.
std::string_view Displayed(const Sheet& sheet, const Cell& cell, std::string& scratch) {
  switch (cell.kind) {
    case CELL_KIND_EMPTY:
    case CELL_KIND_SKIPPED:
      return {};
    case CELL_KIND_NUMBER:
      if (cell.flags & HasDisplay) return sheet.TextView(cell.Text());
      scratch = GeneratedDisplay(cell.Number(), cell.formatCategory, cell.dateKind);
      return scratch;
    case CELL_KIND_FORMULA: {
      const Formula* f = sheet.FormulaAt(cell.Text());
      if (f == nullptr) return {};
      if (f->hasDisplay) return sheet.TextView(f->display);
      if (f->valueKind == CELL_KIND_NUMBER) {
        scratch = GeneratedDisplay(f->number, f->formatCategory, f->dateKind);
        return scratch;
      }
      return IsTextKind(f->valueKind) ? sheet.TextView(f->text) : std::string_view{};
    }
    default:
      return sheet.TextView(cell.Text());
  }
}

void Notify(Sheet& sheet, GsSheet handle, int32_t event, int32_t column, int32_t row, bool ok) {
  if (sheet.observer != nullptr)
    sheet.observer(sheet.observerContext, handle, event, column, row, ok ? 1 : 0);
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" {

int32_t GS_WINAPI ReadCell(GsSheet handle, CellRecord* record, int32_t column, int32_t row,
                           int32_t /*one*/, int32_t /*zero*/) {
  Sheet* sheet = FindSheet(handle);
  if (sheet == nullptr) return 1;
  sheet->readCount.Count();
  if (const ColumnShape* shape = sheet->UniformShape(column); shape != nullptr && row >= 1 &&
                                                              row <= sheet->Rows()) {
    if (record != nullptr)
      FillRecord(*record, handle, column, row, shape->kind, shape->formatCategory,
                 shape->dateKind);
    Notify(*sheet, handle, WK_EVENT_READ_CELL, column, row, record != nullptr);
    return record != nullptr ? 0 : 1;
  }
  Cell* cell = sheet->At(column, row);
  bool ok = record != nullptr && cell != nullptr && !(cell->flags & ReadFails);
  if (ok) FillRecord(*record, handle, column, row, *cell);
  Notify(*sheet, handle, WK_EVENT_READ_CELL, column, row, ok);
  return ok ? 0 : 1;
}

int32_t GS_WINAPI ResolveFormula(CellRecord* record) {
  RecordPlace p = LocateRecord(record);
  if (p.cell == nullptr || p.cell->kind != CELL_KIND_FORMULA ||
      record->bytes[CELL_KIND_BYTE] != CELL_KIND_FORMULA)
    return 0;
  const Formula* f = p.sheet->FormulaAt(p.cell->Text());
  if (f == nullptr) return 0;
  if (f->chained && p.stage == StageUnresolved) {
    SetRecordStage(*record, StageChainedOnce);
    return 1;
  }
  record->bytes[CELL_KIND_BYTE] = f->valueKind;
  record->bytes[CELL_FORMAT_CATEGORY_BYTE] = f->formatCategory;
  record->bytes[CELL_DATE_KIND_BYTE] = f->dateKind;
  SetRecordStage(*record, StageResolved);
  return 1;
}

int32_t GS_WINAPI GetCellNumber(CellRecord* record, double* value) {
  RecordPlace p = LocateRecord(record);
  double number = 0.0;
  bool has = false;
  if (p.cell != nullptr) {
    if (p.cell->kind == CELL_KIND_NUMBER) {
      number = p.sheet->NumberOf(*p.cell);
      has = true;
    } else if (p.cell->kind == CELL_KIND_FORMULA) {
      const Formula* f = p.sheet->FormulaAt(p.cell->Text());
      if (f != nullptr && f->valueKind == CELL_KIND_NUMBER) {
        number = f->number;
        has = true;
      }
    }
  }
  if (value != nullptr) *value = number;
  return has ? 1 : 0;
}

int32_t GS_WINAPI GetCellText(CellRecord* record, char* buffer) {
  RecordPlace p = LocateRecord(record);
  if (p.cell == nullptr) return CopyOut(buffer, {});
  if (p.cell->kind == CELL_KIND_FORMULA) {
    const Formula* f = p.sheet->FormulaAt(p.cell->Text());
    if (f != nullptr && IsTextKind(f->valueKind)) return CopyOut(buffer, p.sheet->TextView(f->text));
  }
  std::string scratch;
  return CopyOut(buffer, Displayed(*p.sheet, *p.cell, scratch));
}

const char* GS_WINAPI FormatCellText(GsWindow /*window*/, CellRecord* record,
                                     int32_t* /*scratch*/, int32_t /*fifteen*/,
                                     int32_t /*two*/) {
  // Copied, not handed out from the arena: the caller may keep the pointer after the
  // worksheet is gone, and the text must stay until the next call. One buffer per thread
  // (32 KB), whatever the worksheet holds.
  thread_local char shown[MaxTextBytes + 1];
  RecordPlace p = LocateRecord(record);
  if (p.cell == nullptr) {
    shown[0] = '\0';
    return shown;
  }
  // A number without a displayed text of its own, the most common cell: its text made in
  // place, short and plain ASCII.
  const Cell& cell = *p.cell;
  if (cell.kind == CELL_KIND_NUMBER && !(cell.flags & HasDisplay)) {
    shown[WriteGeneratedDisplay(shown, cell.Number(), cell.formatCategory, cell.dateKind)] = '\0';
    return shown;
  }
  std::string scratch;
  CopyOut(shown, Displayed(*p.sheet, cell, scratch));
  return shown;
}

int32_t GS_WINAPI GetColumnTitle(GsSheet handle, int32_t column, char* buffer) {
  Sheet* sheet = FindSheet(handle);
  if (sheet == nullptr) return CopyOut(buffer, {});
  bool ok = column >= 1 && column <= sheet->Columns();
  int32_t n = CopyOut(buffer, sheet->TextView(sheet->Title(column)));
  Notify(*sheet, handle, WK_EVENT_COLUMN_TITLE, column, 0, ok);
  return n;
}

}  // extern "C"
