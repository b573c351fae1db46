// Overlapping entries: several central records pointing into one stream, or an entry's data
// running into another entry's local header, let a small archive write without end, so such
// an archive is damaged and refused before anything is written. Runs on the package's thread.
#pragma once

#include <unzip.h>

#include <cstdint>

namespace qel::package {
class PackageStream;

struct ArchiveStart;

// What a walk of the central directory from its first record found.
struct DirectoryWalk {
    uint64_t nRecords { 0 };    // records read, at most the archive start's MostEntries
    bool bCutShort { false };   // the walk stopped on a damaged record or at that bound, short
                                // of the count the archive claims
};

// Whether the local header and data of one entry overlap those of another. Walks the central
// directory from its first entry, no further than its bytes can hold; an entry whose local
// header cannot be read is left to fail on its own. Leaves minizip's current entry where the
// walk ended.
bool EntriesOverlap(unzFile archive, PackageStream& stream, const ArchiveStart& start, DirectoryWalk& walk);
}  // namespace qel::package
