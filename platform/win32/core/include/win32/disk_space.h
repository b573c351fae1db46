// GetDiskFreeSpaceExA: the space of the file system that holds a directory, read with
// fstatvfs on the directory itself. The bytes available to the caller leave out the blocks
// that the file system keeps for root; any of the three results may be null. A null or empty
// directory name is the current directory. Any thread.
#pragma once

#include "win32/types.h"

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

WINBASEAPI BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                           PULARGE_INTEGER lpTotalNumberOfBytes,
                                           PULARGE_INTEGER lpTotalNumberOfFreeBytes);
