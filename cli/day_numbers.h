// The date cells the plug-in writes to a typed format as day numbers: those of a column that it
// types as numeric because a number and a date cell come before any text (the typing of the
// run). The command counts them beside the export (or before it, under --strict), and a large
// range is read on several threads where the worksheet library allows it (WkCapabilities).
#pragma once

#include <cstdint>
#include <vector>

#include "wkgrid/wkgrid.h"

namespace gs::cli {

// Per column col1..col2 (col1 <= col2, row1 <= row2): how many of its date cells in rows
// row1..row2 go out as day numbers; 0 for a column whose dates keep their form.
std::vector<int64_t> DatesAsDayNumbers(GsSheet sheet, int32_t col1, int32_t col2, int32_t row1,
                                       int32_t row2);

}  // namespace gs::cli
