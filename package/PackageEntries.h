// The extraction loop over an open package: every entry described in the archive's order and
// extracted under its cleaned name, as GetPackageItem and ExtractPackageItem would do it one
// after the other. With one thread that is what runs, on the calling thread. With more, the
// calling thread describes the entries (minizip's walk is its alone) and a pool of threads
// writes them, each entry starting once no earlier entry in progress is in its way
// (EntryOrder.h); a large entry is pipelined. Every entry's result reaches the sink on the
// calling thread in the archive's order, the same results the single thread gives. At most
// kEntriesAheadPerThread entries per thread are described ahead of the oldest one not yet
// reported, so memory stays flat in the entry count.
// Returns once every entry is done and every thread of the pool has ended. An exception (the
// layer may raise on memory) leaves the entries not yet begun undone and is raised on the
// calling thread once the pool has ended, after the results of the entries before it.
#pragma once

#include <functional>

#include "package/Package.h"

struct tagPackageEntryResult {
    int nIndex;
    EPackageResult nGetCode;       // GetPackageItem's result
    EPackageResult nExtractCode;   // ExtractPackageItem's result
    const char* pszName;  // the cleaned name the entry was extracted under, empty when refused
    const char* pszReason;  // why it failed (package/PackageReason.h), empty when both codes are Ok
};

typedef std::function<void(const tagPackageEntryResult&)> PackageEntrySink;

namespace qel::package {
constexpr int kEntriesAheadPerThread = 256;
}  // namespace qel::package

// The entries of the handle below its base directory on nThreads threads (1: the calling
// thread alone). Ok, or BadArguments for a null handle or no threads.
EPackageResult ExtractPackageEntries(HPACKAGE hPackage, int nThreads, const PackageEntrySink& sink);
