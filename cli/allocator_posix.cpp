// glibc gives each thread that allocates an arena of its own, up to eight per processor, and
// keeps what is freed in each: a workbook parsed on several threads then holds some 15 MB more
// than it uses (a quarter of an xlsx export's peak). Four arenas cost no speed there or in a
// delimited load. A MALLOC_ARENA_MAX of the user's own is left as it is.
#include <malloc.h>

#include <cstdlib>

#include "cli/allocator.h"

namespace gs::cli {

void TuneAllocator() {
#ifdef M_ARENA_MAX
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, 4);
#endif
}

}  // namespace gs::cli
