#include "afx/object.h"

#include <cstdio>
#include <cstring>

CObject::~CObject() = default;

// Walks this process's mappings: the range must lie in mappings that are readable, and
// writable when asked, without a gap.
BOOL AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL bReadWrite) {
    if (lp == nullptr) return FALSE;
    uintptr_t begin = reinterpret_cast<uintptr_t>(lp);
    uintptr_t end = begin + (nBytes == 0 ? 1 : nBytes);
    if (end < begin) return FALSE;
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr) return TRUE;  // nothing to check against: trust the pointer as the framework does
    char line[512];
    uintptr_t covered = begin;
    while (covered < end && std::fgets(line, sizeof(line), maps) != nullptr) {
        unsigned long start = 0, stop = 0;
        char perms[8] = {};
        if (std::sscanf(line, "%lx-%lx %7s", &start, &stop, perms) != 3) continue;
        if (stop <= covered || start > covered) continue;
        bool readable = perms[0] == 'r';
        bool writable = perms[1] == 'w';
        if (!readable || (bReadWrite && !writable)) break;
        covered = stop;
    }
    std::fclose(maps);
    return covered >= end;
}
