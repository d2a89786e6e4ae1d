// Column typing: each column of the range is Numeric, String or Date, judged from its cells.
#pragma once

#include <cstdint>
#include <vector>

#include "outside/abi.h"
#include "outside/cell_record.h"

inline constexpr int32_t kColumnNumeric = 1;
inline constexpr int32_t kColumnString = 2;
inline constexpr int32_t kColumnDate = 4;

// 1 once the user has answered Yes to the mixed-time question; kept while the library is
// loaded, so the question is asked no more.
extern int32_t MixedTimeConfirmed;

// 1 for a number shown in a date or time format (a formula is resolved first, in place).
// hasTime becomes 0 for DateKind 1 and 1 for DateKind 2 and 3; other DateKinds leave it as
// the caller set it, and every caller sets it to 0 first: such a cell counts as a date alone.
int32_t IsDateCell(CellRecord* record, int32_t* hasTime);

// Types one column from firstRow down, reading only until the type is settled. 1 when *type
// has been written; 0 when the run is to end (a cell could not be read, or the user answered
// No to the mixed-time question).
int32_t ClassifyColumn(GsSheet sheet, int32_t firstRow, int32_t lastRow, int32_t* type,
                       int32_t column, int32_t format);

// What the reading of one column found, before anything is asked.
struct ColumnScan {
  bool readFailed = false;  // a cell could not be read: the run ends
  bool asks = false;        // the mixed-time question decides: Date on Yes
  int32_t type = 0;         // else the type the cells settle
};
// Reads the column as ClassifyColumn does, asking nothing; touches nothing but the column's
// cells, so columns may be read on several threads at once.
ColumnScan ScanColumn(GsSheet sheet, int32_t firstRow, int32_t lastRow, int32_t column,
                      int32_t format);
// ClassifyColumn's end from the reading: the question asked where the reading says so.
int32_t DecideColumn(const ColumnScan& scan, int32_t* type);
// Reads the columns on several threads, where the worksheet library allows it and the range
// is large enough to gain: true with one scan per column in scans. False, having read nothing,
// when the columns are to be read one after another.
bool ScanColumnsInLanes(GsSheet sheet, int32_t firstRow, int32_t lastRow, int32_t firstColumn,
                        int32_t lastColumn, int32_t format, std::vector<ColumnScan>& scans);

// Appends one type per column, firstColumn to lastColumn. 1 when every column has its entry;
// 0 at the first column whose typing ends the run.
int32_t ClassifyColumns(GsSheet sheet, std::vector<int32_t>& list, int32_t firstRow,
                        int32_t lastRow, int32_t firstColumn, int32_t lastColumn, int32_t format);
