/*
 * Replaces the global operator new and delete with malloc and free, plus a flag that makes one
 * allocation throw.
 */
#include "tests/support/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {
bool failNextAllocation = false;
}  // namespace

namespace gs_test {
void FailNextAllocation(bool fail) { failNextAllocation = fail; }
bool AllocationFailurePending() { return failNextAllocation; }
}  // namespace gs_test

void* operator new(std::size_t size) {
  if (failNextAllocation) {
    // Cleared before the throw, so allocations made while the exception is handled succeed.
    failNextAllocation = false;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhausted memory.
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
// The pair of the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
