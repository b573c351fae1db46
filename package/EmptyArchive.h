// Recognises an archive without entries: its end record stands at offset 0, where minizip
// does not look for one, so minizip refuses to open it. The package's thread.
#pragma once

namespace qel::package {
class PackageStream;

// Whether the open file holds nothing but an end-of-central-directory record for zero
// entries (and its comment). Leaves minizip's position alone.
bool IsEmptyArchive(PackageStream& stream);
}  // namespace qel::package
