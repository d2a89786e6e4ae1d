#include "export/cell_facts.h"
#include "export/column_typing.h"
#include "export/format_code.h"
#include "export/messages.h"
#include "outside/worksheet.h"
#include "platform/user_interface.h"

int32_t MixedTimeConfirmed = 0;

namespace {

struct Counts {
  uint32_t dates = 0, times = 0, numbers = 0, texts = 0, others = 0;
  bool allSkipped = true;
};

// Paradox and dBase keep no time in a date field: ask before a column whose dates only
// partly carry a time becomes Date. False when the user answered No.
bool MixedTimeQuestion() {
  const std::string text = LoadMessage(kStringMixedTimeQuestion);
  GsMessageBeep(GS_BEEP_DEFAULT);
  if (GsMessageBox(text.c_str(), GS_MB_YESNO | GS_MB_ICONQUESTION) == GS_IDNO) return false;
  MixedTimeConfirmed = 1;
  return true;
}

// Counts one cell that is not passed over.
void CountCell(CellRecord& record, Counts& c) {
  c.allSkipped = false;
  int32_t hasTime = 0;
  if (IsDateCell(&record, &hasTime) == 1) {
    ++c.dates;
    if (hasTime != 0) ++c.times;
    return;
  }
  if (CellKindOf(record) == CELL_KIND_FORMULA) ResolveFormula(&record);
  const uint8_t kind = CellKindOf(record);
  if (kind == CELL_KIND_NUMBER) ++c.numbers;
  else if (IsTextKind(kind)) ++c.texts;
  else ++c.others;
}

}  // namespace

ColumnScan ScanColumn(GsSheet sheet, int32_t firstRow, int32_t lastRow, int32_t column,
                      int32_t format) {
  Counts c;
  ColumnScan scan;
  if (firstRow > lastRow) {
    scan.type = kColumnString;
    return scan;
  }
  CellRecord record;
  // 64-bit row counter: lastRow may be INT32_MAX.
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    if (ReadCell(sheet, &record, column, static_cast<int32_t>(row), 1, 0) != 0) {
      scan.readFailed = true;
      return scan;
    }
    if (IsPassedOver(CellKindOf(record))) continue;
    CountCell(record, c);
    // The type is settled: the rows below are not read.
    if (c.texts > 0 || c.others > 0) {
      scan.type = kColumnString;
      return scan;
    }
    if (c.numbers > 0 && c.dates > 0) {
      scan.type = kColumnNumeric;
      return scan;
    }
  }
  if (c.allSkipped) {
    scan.type = kColumnString;
  } else if (c.numbers > 0) {
    scan.type = kColumnNumeric;
  } else if (!IsParadoxOrDbase(format) || c.times == 0) {
    scan.type = kColumnDate;
  } else if (c.times >= c.dates) {
    scan.type = kColumnString;  // every date has a time: written as text to keep it
  } else {
    scan.asks = true;
  }
  return scan;
}

int32_t DecideColumn(const ColumnScan& scan, int32_t* type) {
  if (scan.readFailed) return 0;
  if (!scan.asks) {
    *type = scan.type;
    return 1;
  }
  if (MixedTimeConfirmed == 0 && !MixedTimeQuestion()) return 0;
  *type = kColumnDate;
  return 1;
}

int32_t ClassifyColumn(GsSheet sheet, int32_t firstRow, int32_t lastRow, int32_t* type,
                       int32_t column, int32_t format) {
  return DecideColumn(ScanColumn(sheet, firstRow, lastRow, column, format), type);
}

int32_t ClassifyColumns(GsSheet sheet, std::vector<int32_t>& list, int32_t firstRow,
                        int32_t lastRow, int32_t firstColumn, int32_t lastColumn, int32_t format) {
  // Read on several threads where the worksheet library allows it; decided in column order
  // all the same, so the questions and the end are those of one column after another.
  std::vector<ColumnScan> scans;
  const bool scanned =
      ScanColumnsInLanes(sheet, firstRow, lastRow, firstColumn, lastColumn, format, scans);
  for (int64_t column = firstColumn; column <= lastColumn; ++column) {
    int32_t type = 0;
    const int32_t done =
        scanned ? DecideColumn(scans[static_cast<size_t>(column - firstColumn)], &type)
                : ClassifyColumn(sheet, firstRow, lastRow, &type, static_cast<int32_t>(column),
                                 format);
    if (done == 0) return 0;
    list.push_back(type);
  }
  return 1;
}
