// Overlapping entries: several central records pointing into one stream, or an entry's data
// running into another entry's local header, let a small archive write without end, so such
// an archive is damaged and refused before anything is written. Runs on the package's thread.
#pragma once

#include <unzip.h>

namespace qel::package {
class PackageStream;

// Whether the local header and data of one entry overlap those of another. Walks the central
// directory from its first entry; an entry whose local header cannot be read is left to fail
// on its own. Leaves minizip's current entry where the walk ended.
bool EntriesOverlap(unzFile archive, PackageStream& stream);
}  // namespace qel::package
