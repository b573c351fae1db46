// The processors a process may run on. The affinity mask covers the first 64 processors of
// the machine, as one processor group does on Win32: bit n is processor n. Any thread.
#pragma once

#include "win32/types.h"

// The pseudo handle that stands for the calling process.
WINBASEAPI HANDLE WINAPI GetCurrentProcess(void);
// The processors that the process may run on (its affinity, which a launcher such as taskset
// narrows) and those of the machine. Only the current process is known: another handle fails
// with ERROR_INVALID_HANDLE.
WINBASEAPI BOOL WINAPI GetProcessAffinityMask(HANDLE hProcess, DWORD_PTR* lpProcessAffinityMask,
                                              DWORD_PTR* lpSystemAffinityMask);
