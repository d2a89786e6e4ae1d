// The command's allocator settings, made before any thread starts. A library cannot make them
// (they hold for the whole process); the command, which owns its process, can.
#ifndef GRIDSEND_CLI_ALLOCATOR_H
#define GRIDSEND_CLI_ALLOCATOR_H

namespace gs::cli {

void TuneAllocator();

}  // namespace gs::cli

#endif
