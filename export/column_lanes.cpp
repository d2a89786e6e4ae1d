// The typing's reading of the columns on several threads, each taking columns in turn.

#include "export/column_typing.h"
#include "export/record_lanes.h"
#include "outside/capabilities.h"
#include "platform/share_on_threads.h"

namespace {

// A scan is kept for every column before any is decided: a range wider than a worksheet in
// memory can be (its corners far apart) is read one column after another, which stops at the
// first column that cannot be read.
constexpr int64_t kMostColumns = 65536;

}  // namespace

bool ScanColumnsInLanes(GsSheet sheet, int32_t firstRow, int32_t lastRow, int32_t firstColumn,
                        int32_t lastColumn, int32_t format, std::vector<ColumnScan>& scans) {
  const int64_t columns = int64_t{lastColumn} - firstColumn + 1;
  const int64_t rows = int64_t{lastRow} - firstRow + 1;
  if (columns < 2 || columns > kMostColumns || rows < 1) return false;
  const int32_t lanes = LanesFor(columns * rows, columns);
  if (lanes < 2 || !SheetReadsInParallel(sheet)) return false;
  scans.assign(static_cast<size_t>(columns), ColumnScan{});
  const auto scan = [&](size_t i) {
    scans[i] = ScanColumn(sheet, firstRow, lastRow, static_cast<int32_t>(firstColumn + i), format);
  };
  gsplatform::ShareOnThreads(0, scans.size(), static_cast<unsigned>(lanes), [] {}, scan);
  return true;
}
