// Windows: Ctrl-C ends the process as the system does by default. Its temporary files are held
// open without sharing, so nothing could remove them before the process is gone; the next
// export into the same directory removes them (engine/core/temp_names.h).
#include "cli/interrupts.h"

namespace gs::cli {

void InstallInterruptHandlers(const std::string&) {}

}  // namespace gs::cli
