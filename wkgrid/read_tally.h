// The count of a worksheet's cell reads (WkReadCount), kept from any number of threads at
// once: each thread counts in a slot of its own, on a cache line of its own, so that threads
// reading on several processors write no line they share. Threads take the slots in turn; two
// that read at the same time share one only when 64 other threads began between them, and then
// a count may be lost, never a read.
#ifndef GRIDSEND_WKGRID_READ_TALLY_H
#define GRIDSEND_WKGRID_READ_TALLY_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace wk {

class ReadTally {
 public:
  void Count() {
    std::atomic<uint64_t>& n = slots_[ThreadSlot()].n;
    n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  uint64_t Total() const {
    uint64_t total = 0;
    for (const Slot& s : slots_) total += s.n.load(std::memory_order_relaxed);
    return total;
  }

 private:
  static constexpr std::size_t kSlots = 64;
  static std::size_t ThreadSlot();
  struct alignas(64) Slot {
    std::atomic<uint64_t> n{0};
  };
  std::array<Slot, kSlots> slots_{};
};

}  // namespace wk

#endif
