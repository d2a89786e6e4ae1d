/*
 * Tests whether a cell holds a date, resolving a formula in place first.
 */
#include "export/cell_facts.h"
#include "export/column_typing.h"
#include "outside/worksheet.h"

int32_t IsDateCell(CellRecord* record, int32_t* hasTime) {
  if (CellKindOf(*record) == CELL_KIND_FORMULA) ResolveFormula(record);
  if (CellKindOf(*record) != CELL_KIND_NUMBER || FormatCategoryOf(*record) != FORMAT_CATEGORY_DATE)
    return 0;
  switch (DateKindOf(*record)) {
    case DATE_KIND_DATE: *hasTime = 0; break;
    case DATE_KIND_TIME:
    case DATE_KIND_DATE_TIME: *hasTime = 1; break;
    // Other date kinds still return 1 but leave *hasTime as the caller set it.
    default: break;
  }
  return 1;
}
