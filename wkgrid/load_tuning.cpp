// The load's tuning, kept once in the library, and the threads a load takes from it.
#include "wkgrid/load_tuning.h"

#include <algorithm>

#include "platform/module_function.h"

namespace wk {

LoadTuning& TheLoadTuning() {
  static LoadTuning tuning;
  return tuning;
}

unsigned TunedThreads(unsigned most) {
  const unsigned threads = TheLoadTuning().threads;
  if (threads != 0) return threads;
  return std::min(std::max(1u, GsProcessorsAvailable()), most);
}

ChunkTuning& TheChunkTuning() {
  static ChunkTuning tuning;
  return tuning;
}

unsigned LoadThreads(std::size_t parts) {
  if (parts <= 1) return 1;  // a small file's one piece: no need to count the processors
  return static_cast<unsigned>(std::min<std::size_t>(TunedThreads(MaxDelimitedThreads), parts));
}

}  // namespace wk
