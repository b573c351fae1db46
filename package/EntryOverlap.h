// Overlapping entries: several central records pointing into one stream, or an entry's data
// running into another entry's local header, let a small archive write without end, so such
// an archive is damaged and refused before anything is written. The walk that finds them
// reads every entry's local header, once, and keeps what the entries' descriptions take from
// it (LocalFacts.h). Runs on the package's thread.
#pragma once

#include <unzip.h>

#include <cstdint>
#include <vector>

#include "package/LocalFacts.h"

namespace qel::package {
class PackageStream;

struct ArchiveStart;

// What a walk of the central directory from its first record found.
struct DirectoryWalk {
    uint64_t nRecords { 0 };    // records read, at most the archive start's MostEntries
    bool bCutShort { false };   // the walk stopped on a damaged record or at that bound, short
                                // of the count the archive claims
    std::vector<LocalFacts> locals;  // of each record read, in the directory's order
};

// Whether the local header and data of one entry overlap those of another. Walks the central
// directory from its first entry, no further than its bytes can hold; an entry whose local
// header cannot be read is left to fail on its own. Leaves minizip's current entry where the
// walk ended.
bool EntriesOverlap(unzFile archive, PackageStream& stream, const ArchiveStart& start, DirectoryWalk& walk);
}  // namespace qel::package
