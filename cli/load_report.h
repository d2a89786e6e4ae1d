// -v: what the load found in INPUT, said on standard error.
#ifndef GRIDSEND_CLI_LOAD_REPORT_H
#define GRIDSEND_CLI_LOAD_REPORT_H

#include <string>

#include "wkgrid/wkgrid.h"

namespace gs::cli {

// One line of the encoding, delimiter, decimal mark, titles, rows and columns; then one line
// per column with its title and the kinds of its cells ("numbers", "texts", "dates" ... with
// their counts where a column mixes them).
void SayLoadFound(const std::string& input, GsSheet sheet, const WkLoadReport& report,
                  bool header);

// After an export, one line per column of the field the engine fitted to it (dBase, Paradox:
// "column 2 \"Amount\": field N, width 6, 2 decimals"); nothing for the other formats, or
// with an engine that does not say.
void SayFieldsChosen(const std::string& output, GsSheet sheet, int32_t colFirst);

// The kinds of one column's cells, as SayLoadFound says them: "numbers", "empty",
// "numbers 3, texts 1".
std::string ColumnKinds(GsSheet sheet, int32_t column);

}  // namespace gs::cli

#endif
