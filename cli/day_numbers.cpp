#include "cli/day_numbers.h"

#include <algorithm>
#include <limits>

#include "platform/module_function.h"
#include "platform/share_on_threads.h"

namespace gs::cli {
namespace {

// Below this many cells one thread reads them faster than threads start.
constexpr int64_t kCellsForThreads = 200000;
constexpr int32_t kChunkRows = 1 << 16;
constexpr size_t kMostThreads = 16;
constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

// The kind of a cell as the column typing counts it: 0 passed over, 'd' a date cell, 'n' a
// number, 'x' a text or any other cell.
char TypingKind(CellRecord& record) {
  int kind = record.bytes[CELL_KIND_BYTE];
  if (kind == CELL_KIND_EMPTY || kind == CELL_KIND_SKIPPED) return 0;
  if (kind == CELL_KIND_FORMULA) {
    ResolveFormula(&record);
    kind = record.bytes[CELL_KIND_BYTE];
  }
  if (kind != CELL_KIND_NUMBER) return 'x';
  return record.bytes[CELL_FORMAT_CATEGORY_BYTE] == FORMAT_CATEGORY_DATE ? 'd' : 'n';
}

// What one stretch of a column's rows holds: the first row of each kind that matters, and the
// date cells before the first row that could not be read.
struct Stretch {
  int32_t column = 0, first = 0, last = 0;
  int32_t number = kNone, date = kNone, other = kNone, unread = kNone;
  int64_t dates = 0;
};

void Scan(GsSheet sheet, Stretch& s) {
  CellRecord record;
  for (int32_t row = s.first; row <= s.last; ++row) {
    if (ReadCell(sheet, &record, s.column, row, 1, 0) != 0) {
      s.unread = row;
      return;
    }
    switch (TypingKind(record)) {
      case 'n': s.number = std::min(s.number, row); break;
      case 'd':
        s.date = std::min(s.date, row);
        ++s.dates;
        break;
      case 'x': s.other = std::min(s.other, row); break;
      default: break;
    }
  }
}

// A column's stretches in row order, as one pass from its first row would count them: a text
// or an unread cell before both a number and a date have been seen leaves the dates alone;
// after that, the dates up to the first unread cell count.
int64_t Counted(const Stretch* s, size_t n) {
  int32_t number = kNone, date = kNone, other = kNone, unread = kNone;
  for (size_t i = 0; i < n; ++i) {
    number = std::min(number, s[i].number);
    date = std::min(date, s[i].date);
    other = std::min(other, s[i].other);
    unread = std::min(unread, s[i].unread);
  }
  const int32_t typed = std::max(number, date);
  if (typed == kNone || other <= typed || unread <= typed) return 0;
  int64_t dates = 0;
  for (size_t i = 0; i < n; ++i) {
    dates += s[i].dates;
    if (s[i].unread != kNone) break;
  }
  return dates;
}

}  // namespace

std::vector<int64_t> DatesAsDayNumbers(GsSheet sheet, int32_t col1, int32_t col2, int32_t row1,
                                       int32_t row2) {
  std::vector<Stretch> stretches;
  for (int32_t c = col1; c <= col2; ++c) {
    for (int64_t first = row1; first <= row2; first += kChunkRows) {
      Stretch s;
      s.column = c;
      s.first = static_cast<int32_t>(first);
      s.last = static_cast<int32_t>(std::min<int64_t>(row2, first + kChunkRows - 1));
      stretches.push_back(s);
    }
  }
  const int64_t cells = (int64_t{col2} - col1 + 1) * (int64_t{row2} - row1 + 1);
  unsigned threads = 1;
  if (cells >= kCellsForThreads && (WkCapabilities(sheet) & WK_ALLOWS_PARALLEL_READS) != 0)
    threads = static_cast<unsigned>(std::min<size_t>(
        {GsProcessorsAvailable(), stretches.size(), kMostThreads}));
  gsplatform::ShareOnThreads(0, stretches.size(), threads, [] {},
                             [&](size_t i) { Scan(sheet, stretches[i]); });

  std::vector<int64_t> dates;
  size_t at = 0;
  for (int32_t c = col1; c <= col2; ++c) {
    size_t end = at;
    while (end < stretches.size() && stretches[end].column == c) ++end;
    dates.push_back(Counted(stretches.data() + at, end - at));
    at = end;
  }
  return dates;
}

}  // namespace gs::cli
