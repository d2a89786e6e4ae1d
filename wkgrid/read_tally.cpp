/*
 * Gives each thread one lasting slot to count in.
 */
#include "wkgrid/read_tally.h"

namespace wk {

std::size_t ReadTally::ThreadSlot() {
  static std::atomic<std::size_t> next{0};
  // Wraps round: the 65th thread to call gets slot 0 again.
  thread_local const std::size_t slot = next.fetch_add(1, std::memory_order_relaxed) % kSlots;
  return slot;
}

}  // namespace wk
