/*
 * Counts cells of one sort by column and turns the counts into load notes. Count may be called in
 * any row order, before it is known whether row 1 holds titles; AddNotes is told and settles it.
 */
#include "wkgrid/spreadsheet/staging_notes.h"

#include "wkgrid/column_letters.h"
#include "wkgrid/sheet.h"
#include "wkgrid/spreadsheet/sheet_staging.h"
#include "wkgrid/wkgrid.h"

namespace wk {

static_assert(ErrorCellKind == WK_KIND_ERROR, "a staged error cell is the library's error kind");

void CellCounts::Count(uint16_t column, uint32_t row, std::string_view text) {
  if (column >= columns_.size()) columns_.resize(std::size_t{column} + 1);
  Column& c = columns_[column];
  // Kept apart from count, so that AddNotes can still leave it out.
  if (row <= 1) {
    c.inFirstRow = true;
    c.firstRowText = text;
    return;
  }
  if (c.count == 0 || row < c.row) {
    c.row = row;
    c.text = text;
  }
  ++c.count;
}

void CellCounts::AddNotes(Sheet& sheet, bool header) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    // With errors in A1 and A5, no header gives 2, the first in A1; a header gives 1, in A5.
    const bool first = !header && c.inFirstRow;
    const int64_t count = c.count + (first ? 1 : 0);
    if (count == 0) continue;
    const uint32_t row = first ? 1 : c.row;
    const std::string& text = first ? c.firstRowText : c.text;
    std::string note = std::to_string(count) + " " + (count == 1 ? one_ : many_) + tail_ +
                       " (" + (count == 1 ? "" : "the first ") + "in " +
                       ColumnLetters(static_cast<int64_t>(i) + 1) + std::to_string(row);
    if (showFirst_) note += ": " + text;
    note += ")";
    sheet.AddLoadNote({static_cast<int32_t>(i) + 1, false, std::move(note)});
  }
}

}  // namespace wk
