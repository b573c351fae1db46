// Where an entry's bytes lie in the archive, read from its headers: the local header's offset,
// which the central directory record holds but minizip keeps to itself, and the local header
// with its extra field. A local header is read with one small positioned read, past the
// stream's read-ahead windows (which serve the central directory), and checked against the
// central directory here, as minizip would check it on opening the entry: opening each entry
// through minizip would read every local header once more. Runs on the package's thread.
#pragma once

#include <unzip.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace qel::package {
class PackageStream;

constexpr uint64_t kLocalHeaderSize = 30;

// The first read of a local header: its fixed part and, mostly, its name and extra field too.
constexpr size_t kLocalHeaderRead = 512;

// The fixed part of a local header.
struct LocalHeader {
    unsigned nFlags { 0 };
    unsigned nMethod { 0 };
    uint32_t nCrc { 0 };
    uint32_t nCompressedSize { 0 };
    uint32_t nUncompressedSize { 0 };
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
};

// The placement of minizip's current entry in an archive that starts shift bytes into the
// file (ArchiveStart.h); the header offset is the file's. False when its central record cannot
// be read.
bool ReadEntryPlacement(unzFile archive, PackageStream& stream, uint64_t shift, const unz_file_info64& info,
                        std::string_view centralExtra, EntryPlacement& placement);

// A local header as read, its extra field a view into the reader's buffer.
struct LocalHeaderRead {
    LocalHeader header;
    std::string_view extra;
    bool bExtraWhole { false };  // false when the file ends inside the extra field
};

// Reads the local header at the offset: one read of kLocalHeaderRead bytes, and a second for
// the rest of a longer name and extra field. The buffer is the reader's, reused from entry to
// entry. False when the fixed part cannot be read or holds no local header.
bool ReadLocalHeader(PackageStream& stream, uint64_t offset, std::vector<char>& buffer, LocalHeaderRead& read);

// Whether the local header agrees with the entry's central record where minizip requires it:
// the method, the name's length, and, unless a data descriptor follows the data, the CRC-32
// and each size the header gives (0xFFFFFFFF leaves a size to the ZIP64 fields). The sizes
// compared are the placement's, with the ZIP64 block's values.
bool LocalHeaderAgrees(const LocalHeader& header, const unz_file_info64& info, const EntryPlacement& placement);
}  // namespace qel::package
