/*
 * Reports processor affinity as 64-bit masks, bit n for processor n, and accepts only the pseudo
 * handle that GetCurrentProcess returns.
 */
#include "win32/processors.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>

#include "win32/errors.h"

namespace {
// Win32's value for the current process: -1 as a handle.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
constexpr int kMaskBits = 64;

DWORD_PTR MaskOf(const cpu_set_t& set) {
    DWORD_PTR mask = 0;
    // Processors numbered 64 and up have no bit in the mask and are left out.
    for (int cpu = 0; cpu < kMaskBits && cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) mask |= DWORD_PTR { 1 } << cpu;
    return mask;
}

DWORD_PTR MaskOfOnlineProcessors() {
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Shifting a 64-bit value by 64 is undefined, so a full mask is returned directly. Below that,
    // 8 processors give (1 << 8) - 1 = 0xFF, and a failed query counts as one processor.
    if (online >= kMaskBits) return ~DWORD_PTR { 0 };
    return online > 0 ? (DWORD_PTR { 1 } << online) - 1 : 1;
}
}  // namespace

HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcess; }

BOOL WINAPI GetProcessAffinityMask(HANDLE hProcess, DWORD_PTR* lpProcessAffinityMask, DWORD_PTR* lpSystemAffinityMask) {
    if (hProcess != kCurrentProcess) return qel::FailWith(ERROR_INVALID_HANDLE);
    if (lpProcessAffinityMask == nullptr || lpSystemAffinityMask == nullptr)
        return qel::FailWith(ERROR_INVALID_PARAMETER);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0) return qel::FailWithErrno(errno);
    *lpProcessAffinityMask = MaskOf(set);
    *lpSystemAffinityMask = MaskOfOnlineProcessors();
    return TRUE;
}
