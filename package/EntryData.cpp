#include "package/EntryData.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>

#include "package/Crc32.h"
#include "package/EntryPipeline.h"
#include "package/EntrySink.h"
#include "package/Package.h"
#include "package/PackageStream.h"

namespace qel::package {
namespace {
// The compressed bytes of an entry, handed out piece by piece.
class CompressedBytes {
public:
    CompressedBytes(const PackageStream& stream, const EntryData& data)
        : m_stream(stream), m_offset(data.nOffset), m_left(data.nCompressedSize) {}

    bool Done() const { return m_left == 0; }

    // Reads the next piece into the buffer; 0 at its end or when the file ends first.
    size_t Next(unsigned char* buffer, size_t capacity) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(m_left, capacity));
        size_t got = want == 0 ? 0 : m_stream.ReadDirectAt(m_offset, buffer, want);
        m_offset += got;
        m_left -= got;
        if (got < want) m_left = 0;  // the archive ends inside the entry's data
        m_short = m_short || got < want;
        return got;
    }

    bool CameShort() const { return m_short; }

private:
    const PackageStream& m_stream;
    uint64_t m_offset;
    uint64_t m_left;
    bool m_short { false };
};

}  // namespace

EntryCopier::EntryCopier(bool bPipelined)
    : m_bPipelined(bPipelined),
      m_write(std::make_unique_for_overwrite<unsigned char[]>(kWriteBufferSize)),
      m_read(std::make_unique_for_overwrite<unsigned char[]>(kReadBufferSize)),
      m_inflate(std::make_unique_for_overwrite<inflate_state>()) {}

EntryCopier::~EntryCopier() = default;

EPackageResult EntryCopier::DataFault(const char* pszWhat) {
    m_fault = CopyFault { pszWhat, false, 0 };
    return EPackageResult::InflateFailed;
}

// The data fails after the first bytes of the sink's buffer: what one thread would have
// written of them by then is handed over first, so that a failing write still comes first.
EPackageResult EntryCopier::FailOnData(EntrySink& sink, size_t good, const char* pszWhat) {
    sink.HandWholePieces(good);
    return DataFault(pszWhat);
}

// The answer once the data has stopped: a write that failed comes first in the data's order,
// since every piece handed over before the stop was written or failed before it.
EPackageResult EntryCopier::Conclude(EntrySink& sink, EPackageResult rc, uint32_t crc, uint32_t expectedCrc) {
    if (!sink.Finish()) return EPackageResult::WriteFailed;
    if (rc != EPackageResult::Ok || crc == expectedCrc) return rc;
    m_fault = CopyFault { "CRC-32", true, crc };
    return EPackageResult::InflateFailed;
}

EPackageResult EntryCopier::Copy(PackageStream& stream, const EntryData& data, HANDLE file) {
    if (!Pipelines(data.nUncompressedSize)) {
        DirectSink sink(file, m_write.get(), kWriteBufferSize);
        return CopyThrough(sink, stream, data);
    }
    if (!m_pipelineRing)
        m_pipelineRing.reset(new (kPipelineAlignment) unsigned char[kPipelineBuffers * kPipelineBufferSize]);
    EntryPipeline pipeline(file, m_pipelineRing.get(), kPipelineBuffers, kPipelineBufferSize, kWriteBufferSize);
    return CopyThrough(pipeline, stream, data);
}

EPackageResult EntryCopier::CopyThrough(EntrySink& sink, const PackageStream& stream, const EntryData& data) {
    uint32_t crc = 0;
    EPackageResult rc = data.bDeflated ? CopyDeflated(sink, stream, data, crc) : CopyStored(sink, stream, data, crc);
    return Conclude(sink, rc, crc, data.nCrc);
}

// Stored bytes go from the archive into the sink's buffer as they are, their CRC-32 taken
// while they are fresh in the cache.
EPackageResult EntryCopier::CopyStored(EntrySink& sink, const PackageStream& stream, const EntryData& data,
                                       uint32_t& crc) {
    if (data.nCompressedSize != data.nUncompressedSize) return DataFault("stored data whose two sizes differ");
    CompressedBytes bytes(stream, data);
    while (!bytes.Done()) {
        unsigned char* buffer = sink.Buffer();
        size_t got = bytes.Next(buffer, sink.Capacity());
        if (got == 0) break;
        crc = Crc32(crc, buffer, got);
        if (!sink.Hand(got)) return EPackageResult::WriteFailed;
    }
    return bytes.CameShort() ? DataFault("the package ends inside its data") : EPackageResult::Ok;
}

// ISA-L inflates raw deflate data and takes the CRC-32 of its output as it goes (the gzip
// checksum, which is zip's, with no gzip header or trailer read). The output never grows past
// the entry's size: a longer stream is refused before it is handed over.
EPackageResult EntryCopier::CopyDeflated(EntrySink& sink, const PackageStream& stream, const EntryData& data,
                                         uint32_t& crc) {
    inflate_state& state = *m_inflate;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP_NO_HDR;
    CompressedBytes bytes(stream, data);
    uint64_t produced = 0;
    state.next_out = sink.Buffer();
    state.avail_out = static_cast<uint32_t>(sink.Capacity());
    for (;;) {
        if (state.avail_in == 0 && !bytes.Done()) {
            state.avail_in = static_cast<uint32_t>(bytes.Next(m_read.get(), kReadBufferSize));
            state.next_in = m_read.get();
        }
        uint32_t inBefore = state.avail_in;
        uint32_t outBefore = state.avail_out;
        bool inflated = isal_inflate(&state) == ISAL_DECOMP_OK;
        size_t filled = sink.Capacity() - state.avail_out;
        if (!inflated) return FailOnData(sink, filled, "its data does not inflate");
        bool progressed = state.avail_in != inBefore || state.avail_out != outBefore;
        bool finished = state.block_state == ISAL_BLOCK_FINISH;
        if (finished || state.avail_out == 0) {
            if (produced + filled > data.nUncompressedSize)
                return FailOnData(sink, static_cast<size_t>(data.nUncompressedSize - produced),
                                  "its data inflates past its size");
            produced += filled;
            if (filled > 0 && !sink.Hand(filled)) return EPackageResult::WriteFailed;
            if (finished) break;
            state.next_out = sink.Buffer();
            state.avail_out = static_cast<uint32_t>(sink.Capacity());
        }
        // No progress: the data ended before its end was reported, or it does not inflate.
        if (!progressed && (state.avail_in != 0 || bytes.Done()))
            return FailOnData(sink, filled, bytes.CameShort() ? "the package ends inside its data"
                                                              : "its data does not inflate");
    }
    crc = state.crc;
    return produced == data.nUncompressedSize ? EPackageResult::Ok : DataFault("its data ends short of its size");
}
}  // namespace qel::package
