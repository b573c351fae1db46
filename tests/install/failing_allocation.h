// Allocation failures on demand, for a test program that links failing_allocation.cpp: it
// replaces the global operator new, and an armed failure makes the next allocation of one
// size on the arming thread raise std::bad_alloc. A program of its own, since the replacement
// holds for the whole process.
#pragma once

#include <cstddef>

namespace qeltest {
void FailNextAllocationOf(size_t size);
// Whether the armed failure is still waiting for its allocation.
bool AllocationFailureArmed();
}  // namespace qeltest
