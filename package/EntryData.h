// An entry's data copied into an open file: the compressed bytes read straight from the
// archive's handle at the data offset that minizip found behind the local header, in large
// positional reads; a deflated entry inflated by ISA-L, a stored one taken as it is, into a
// sink that writes it (EntrySink.h). The CRC-32 of the output is taken on the copier's thread
// as the output is made: by ISA-L in the inflate itself, by Crc32 for stored data. The data
// must end exactly at the central directory's uncompressed size with its CRC-32. A copier that
// may pipeline hands an entry above kPipelineThreshold bytes to an EntryPipeline, so that its
// writes run on a thread of their own beside the inflating; any other entry is copied on the
// caller's thread alone. One thread at a time per copier; several copiers may read one stream
// at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "package/PackageResult.h"
#include "win32/types.h"

struct inflate_state;

namespace qel::package {
class EntrySink;
class PackageStream;

// Where an entry's data lies and what it must come to.
struct EntryData {
    uint64_t nOffset { 0 };            // of the first compressed byte in the archive file
    uint64_t nCompressedSize { 0 };
    uint64_t nUncompressedSize { 0 };
    uint32_t nCrc { 0 };
    bool bDeflated { false };          // else stored
};

// The buffers and the inflate state of one copier, made with it and reused by every entry it
// copies, so that memory stays flat whatever the package holds; the pipeline's ring of
// buffers is made at the first entry that needs it.
class EntryCopier {
    struct AlignedDelete {
        void operator()(unsigned char* buffer) const { ::operator delete[](buffer, kPipelineAlignment); }
    };

public:
    static constexpr size_t kWriteBufferSize = 256 * 1024;
    static constexpr size_t kReadBufferSize = 128 * 1024;
    static constexpr uint64_t kPipelineThreshold = 4 * 1024 * 1024;
    // Larger pieces than the write buffer's: fewer hand-overs between the pipeline's threads
    // and fewer, larger writes straight to the disk; enough of them that the inflating rides
    // out a disk that stalls for a few milliseconds.
    static constexpr size_t kPipelineBufferSize = 1024 * 1024;
    static constexpr size_t kPipelineBuffers = 8;
    static constexpr std::align_val_t kPipelineAlignment { 4096 };

    // bPipelined: large entries are copied on two threads.
    explicit EntryCopier(bool bPipelined = false);
    ~EntryCopier();
    EntryCopier(const EntryCopier&) = delete;
    EntryCopier& operator=(const EntryCopier&) = delete;

    // Writes the entry's data to the file. Ok, WriteFailed when a write fails, or InflateFailed
    // when the data cannot be read or inflated, runs past or ends short of its size, or its
    // CRC-32 differs. Whatever fails first in the data's order is the answer.
    EPackageResult Copy(PackageStream& stream, const EntryData& data, HANDLE file);

    // The write buffer, for other work between copies (kWriteBufferSize bytes).
    unsigned char* Scratch() { return m_write.get(); }

    // Whether an entry of that size goes through the pipeline, whose writes are whole aligned
    // pieces (but the last) and may go around the page cache.
    bool Pipelines(uint64_t nUncompressedSize) const {
        return m_bPipelined && nUncompressedSize > kPipelineThreshold;
    }

    // Why the last Copy gave InflateFailed, in a few words; and for a CRC-32 that differs
    // (bCrcDiffers), what the data came to. Set only when a copy fails.
    struct CopyFault {
        const char* pszWhat { "" };
        bool bCrcDiffers { false };
        uint32_t nCrc { 0 };
    };
    const CopyFault& LastFault() const { return m_fault; }

private:
    EPackageResult CopyThrough(EntrySink& sink, const PackageStream& stream, const EntryData& data);
    EPackageResult CopyStored(EntrySink& sink, const PackageStream& stream, const EntryData& data, uint32_t& crc);
    EPackageResult CopyDeflated(EntrySink& sink, const PackageStream& stream, const EntryData& data, uint32_t& crc);
    EPackageResult Conclude(EntrySink& sink, EPackageResult rc, uint32_t crc, uint32_t expectedCrc);
    EPackageResult FailOnData(EntrySink& sink, size_t good, const char* pszWhat);
    EPackageResult DataFault(const char* pszWhat);

    bool m_bPipelined;
    std::unique_ptr<unsigned char[]> m_write;
    std::unique_ptr<unsigned char[]> m_read;
    // Made at the first large entry, aligned for writes that go straight to the disk.
    std::unique_ptr<unsigned char[], AlignedDelete> m_pipelineRing;
    std::unique_ptr<inflate_state> m_inflate;
    CopyFault m_fault;
};
}  // namespace qel::package
