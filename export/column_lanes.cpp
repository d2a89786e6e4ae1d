// The typing's reading of the columns on several threads, each taking columns in turn.
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "export/column_typing.h"
#include "export/record_lanes.h"
#include "outside/capabilities.h"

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
  std::atomic<int64_t> next{0};
  const auto scan = [&] {
    for (int64_t i = next.fetch_add(1); i < columns; i = next.fetch_add(1)) {
      scans[static_cast<size_t>(i)] =
          ScanColumn(sheet, firstRow, lastRow, static_cast<int32_t>(firstColumn + i), format);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(lanes - 1));
  for (int32_t t = 1; t < lanes; ++t) {
    try {
      threads.emplace_back(scan);
    } catch (const std::system_error&) {
      break;  // the calling thread reads what no thread takes
    }
  }
  scan();
  for (std::thread& t : threads) t.join();
  return true;
}
