// The Windows heap needs no setting of the command's.
#include "cli/allocator.h"

namespace gs::cli {

void TuneAllocator() {}

}  // namespace gs::cli
