#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local size_t t_failingSize = 0;

void* Allocate(size_t size) {
    if (size != 0 && size == t_failingSize) {
        t_failingSize = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The replacements pair malloc with free; GCC takes the free inside operator delete for a
// mismatch with the operator new it sees inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qeltest {
void FailNextAllocationOf(size_t size) { t_failingSize = size; }

bool AllocationFailureArmed() { return t_failingSize != 0; }
}  // namespace qeltest
