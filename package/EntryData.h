// An entry's data copied into an open file: the compressed bytes read straight from the
// archive's handle from the data offset that minizip found behind the local header, in large
// reads; a deflated entry inflated by ISA-L, a stored one taken as it is, into the package's
// write buffer, which goes to the file whenever it is full. The data must end exactly at the
// central directory's uncompressed size with its CRC-32. Runs on the package's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "win32/types.h"

struct inflate_state;

namespace qel::package {
class PackageStream;

// Where an entry's data lies and what it must come to.
struct EntryData {
    uint64_t nOffset { 0 };            // of the first compressed byte in the archive file
    uint64_t nCompressedSize { 0 };
    uint64_t nUncompressedSize { 0 };
    uint32_t nCrc { 0 };
    bool bDeflated { false };          // else stored
};

// The buffers and the inflate state of one package, made at its first file and reused by
// every later one, so that memory stays flat whatever the package holds.
class EntryCopier {
public:
    static constexpr size_t kWriteBufferSize = 256 * 1024;
    static constexpr size_t kReadBufferSize = 128 * 1024;

    EntryCopier();
    ~EntryCopier();
    EntryCopier(const EntryCopier&) = delete;
    EntryCopier& operator=(const EntryCopier&) = delete;

    // Writes the entry's data to the file. PKG_OK, PKG_ERR_WRITE when a write fails, or
    // PKG_ERR_INFLATE when the data cannot be read or inflated, runs past or ends short of its
    // size, or its CRC-32 differs.
    int Copy(PackageStream& stream, const EntryData& data, HANDLE file);

    // The write buffer, for other work between copies (kWriteBufferSize bytes).
    unsigned char* Scratch() { return m_write.get(); }

private:
    int CopyStored(PackageStream& stream, const EntryData& data, HANDLE file);
    int CopyDeflated(PackageStream& stream, const EntryData& data, HANDLE file);

    std::unique_ptr<unsigned char[]> m_write;
    std::unique_ptr<unsigned char[]> m_read;
    std::unique_ptr<inflate_state> m_inflate;
};
}  // namespace qel::package
