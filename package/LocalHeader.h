// Where an entry's bytes lie in the archive, read from its headers: the local header's offset,
// which the central directory record holds but minizip keeps to itself, and the fixed part of
// the local header. Read through the package's stream without moving minizip's position.
// Runs on the package's thread.
#pragma once

#include <unzip.h>

#include <cstdint>
#include <string_view>

namespace qel::package {
class PackageStream;

constexpr uint64_t kLocalHeaderSize = 30;

// The fixed part of a local header.
struct LocalHeader {
    unsigned nFlags { 0 };
    unsigned nMethod { 0 };
    uint32_t nCrc { 0 };
    unsigned nNameLength { 0 };
    unsigned nExtraLength { 0 };

    uint64_t DataOffset(uint64_t headerOffset) const { return headerOffset + kLocalHeaderSize + nNameLength + nExtraLength; }
};

// Where the central directory puts an entry, with the ZIP64 block's values where its record
// gives 0xFFFFFFFF.
struct EntryPlacement {
    uint64_t nHeaderOffset { 0 };   // in the file, the archive's start shift added
    uint64_t nCompressedSize { 0 };
    uint64_t nUncompressedSize { 0 };
    bool bOffsetInZip64 { false };  // the record gives the offset only in its ZIP64 block
};

// The placement of minizip's current entry in an archive that starts shift bytes into the
// file (ArchiveStart.h); the header offset is the file's. False when its central record cannot
// be read.
bool ReadEntryPlacement(unzFile archive, PackageStream& stream, uint64_t shift, const unz_file_info64& info,
                        std::string_view centralExtra, EntryPlacement& placement);

// The local header at the offset; false when it cannot be read or holds no local header.
bool ReadLocalHeader(PackageStream& stream, uint64_t offset, LocalHeader& header);
}  // namespace qel::package
