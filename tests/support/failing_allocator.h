// A global operator new that can be told to fail once, as when memory runs out part-way
// through a call. Link tests/support/failing_allocator.cpp into the suite that includes this.
#pragma once

namespace gs_test {

// The next allocation throws std::bad_alloc; later ones succeed again.
void FailNextAllocation(bool fail = true);
// True while the failure asked for has not happened yet.
bool AllocationFailurePending();

}  // namespace gs_test
