// What one load of a delimited file is to do: the delimiter, whether the first row holds the
// titles, and how fields are typed. Made once by the entry points from the host's settings
// and read, never changed, by every piece of the load.
#ifndef GRIDSEND_WKGRID_LOAD_PLAN_H
#define GRIDSEND_WKGRID_LOAD_PLAN_H

#include "wkgrid/cell_typing.h"

namespace wk {

struct LoadPlan {
  char delimiter = ',';
  bool header = true;
  TypingRules typing;
};

}  // namespace wk

#endif
