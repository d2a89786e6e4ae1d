// Cells of one kind that a spreadsheet's load keeps otherwise than the spreadsheet shows them
// (error cells, formulas whose file holds no value), counted per column with the first place,
// for one note per column on the worksheet.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_STAGING_NOTES_H
#define GRIDSEND_WKGRID_SPREADSHEET_STAGING_NOTES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

class Sheet;

class CellCounts {
 public:
  // one and many name the kind ("error cell", "error cells"); with showFirst the note gives
  // the first cell's text beside its place.
  CellCounts(const char* one, const char* many, const char* tail, bool showFirst)
      : one_(one), many_(many), tail_(tail), showFirst_(showFirst) {}

  // column from 0, row from 1 as the spreadsheet numbers them; text: the cell's text. May
  // throw std::bad_alloc.
  void Count(uint16_t column, uint32_t row, std::string_view text);

  // One note per column that has such cells below the title row (header), found, not changed:
  // "2 error cells (the first in B3: #DIV/0!)". May throw std::bad_alloc.
  void AddNotes(Sheet& sheet, bool header) const;

 private:
  struct Column {
    int64_t count = 0;        // below the first row
    uint32_t row = 0;         // the first of those, 0 for none
    std::string text;
    bool inFirstRow = false;  // one in the first row (a title when the sheet has titles)
    std::string firstRowText;
  };
  const char* one_;
  const char* many_;
  const char* tail_;
  bool showFirst_;
  std::vector<Column> columns_;
};

}  // namespace wk

#endif
