// Counts live allocations made through the global operator new of this test binary (the
// libraries under test allocate through it too) and can make one chosen allocation fail.
#pragma once

#include <cstdint>

namespace alloc_counter {

// Allocations made and not yet released.
int64_t Live();
// The allocation `n` steps from now (0 = the next one) fails; -1 disarms.
void FailAllocation(int64_t n);
// True when an armed failure was triggered since it was armed.
bool FailureTriggered();

}  // namespace alloc_counter
