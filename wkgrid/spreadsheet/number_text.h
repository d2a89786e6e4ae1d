// The numbers a workbook writes as text (an xlsx <v>, an ods office:value), read in full in the
// C locale's form, with a number past the largest double told from one that is no number.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_NUMBER_TEXT_H
#define GRIDSEND_WKGRID_SPREADSHEET_NUMBER_TEXT_H

#include <string_view>

namespace wk {

// Number: the text in full is a finite double, in out. Beyond: a number in full whose
// magnitude rounds past the largest double (which no output can hold). None: anything else,
// an underflow to zero among them.
enum class Parsed { Number, Beyond, None };
Parsed ParseNumberText(std::string_view text, double& out);

}  // namespace wk

#endif
