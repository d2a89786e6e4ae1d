// The texts of a load's refusals and how they reach the host: one line of printable text, cut
// to the host's buffer on a character boundary.
#ifndef GRIDSEND_WKGRID_LOAD_REFUSALS_H
#define GRIDSEND_WKGRID_LOAD_REFUSALS_H

#include <cstdint>
#include <string>

namespace wk {

inline constexpr const char* ChangedWhileRead = "the file changed while it was read";
inline constexpr const char* NotAWorksheetFile =
    "not a worksheet file this library reads (.csv, .tsv, .tab or .txt)";

// text into the host's buffer error of size bytes (nothing when there is none), NUL-terminated.
void PutError(char* error, int32_t size, const std::string& text);

// A refusal may quote what the input holds (a workbook's worksheet and part names, a cell's
// text), line breaks and other control bytes included: it is handed on as one line of
// printable text, those bytes written \xNN.
std::string OnOneLine(const std::string& text);

}  // namespace wk

#endif
