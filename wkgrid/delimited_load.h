// Loads a delimited text into a new worksheet in two passes over the bytes: a scan finds the
// size (and every syntax error) and cuts the text into pieces of whole records; the pieces are
// then filled, several at a time on their own threads where there is more than one. No pass
// holds more than one field of a piece at a time, so the memory is the worksheet's alone.
#ifndef GRIDSEND_WKGRID_DELIMITED_LOAD_H
#define GRIDSEND_WKGRID_DELIMITED_LOAD_H

#include <string>

#include "wkgrid/load_input.h"
#include "wkgrid/load_plan.h"
#include "wkgrid/wkgrid.h"

namespace wk {

// checkUtf8: bytes that are not well-formed UTF-8 make the load fail (else they are stored as
// U+FFFD).
bool LoadDelimited(const LoadInput& input, const LoadPlan& plan, bool checkUtf8, GsSheet* out,
                   std::string& error);

}  // namespace wk

#endif
