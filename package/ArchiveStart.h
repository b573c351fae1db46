// Where the archive begins in the package file and how large its central directory is, read
// from its end records as minizip reads them. A self-extractor's stub, or any bytes put in front
// of an archive, shift every offset the archive's records hold: minizip adds the difference
// between where it found the end of the central directory and where the records say it ends,
// and the layer's own reads of headers must add the same. Runs on the package's thread.
#pragma once

#include <cstdint>

namespace qel::package {
class PackageStream;

// Every central directory record takes at least this many bytes.
constexpr uint64_t kCentralRecordSize = 46;

struct ArchiveStart {
    uint64_t nShift { 0 };          // bytes in front of the archive
    uint64_t nDirectorySize { 0 };  // of the central directory, as its end record gives it
    uint64_t nClaimedEntries { 0 };

    // The most entries the central directory's bytes can hold, whatever the count claims.
    uint64_t MostEntries() const {
        uint64_t held = nDirectorySize / kCentralRecordSize;
        return nClaimedEntries < held ? nClaimedEntries : held;
    }
};

// Reads the end records that minizip took when it opened the archive; false when there are
// none, or they say the directory ends past the place where they stand.
bool ReadArchiveStart(PackageStream& stream, ArchiveStart& start);
}  // namespace qel::package
