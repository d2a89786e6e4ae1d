// gridsend: a command-line host of the export plug-in.
#include <string>
#include <vector>

#include "cli/allocator.h"
#include "cli/run.h"

int main(int argc, char** argv) {
  gs::cli::TuneAllocator();
  std::vector<std::string> args(argv + 1, argv + argc);
  return gs::cli::Run(args);
}
