#include "package/EntryData.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>

#include "package/Crc32.h"
#include "package/Package.h"
#include "package/PackageStream.h"
#include "win32/files.h"

namespace qel::package {
namespace {
bool WriteAll(HANDLE file, const unsigned char* data, size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// The compressed bytes of an entry, handed out piece by piece.
class CompressedBytes {
public:
    CompressedBytes(PackageStream& stream, const EntryData& data)
        : m_stream(stream), m_offset(data.nOffset), m_left(data.nCompressedSize) {}

    bool Done() const { return m_left == 0; }

    // Reads the next piece into the buffer; 0 at its end or when the file ends first.
    size_t Next(unsigned char* buffer, size_t capacity) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(m_left, capacity));
        size_t got = want == 0 ? 0 : m_stream.ReadAt(m_offset, buffer, want);
        m_offset += got;
        m_left -= got;
        if (got < want) m_left = 0;  // the archive ends inside the entry's data
        m_short = m_short || got < want;
        return got;
    }

    bool CameShort() const { return m_short; }

private:
    PackageStream& m_stream;
    uint64_t m_offset;
    uint64_t m_left;
    bool m_short { false };
};
}  // namespace

EntryCopier::EntryCopier()
    : m_write(std::make_unique_for_overwrite<unsigned char[]>(kWriteBufferSize)),
      m_read(std::make_unique_for_overwrite<unsigned char[]>(kReadBufferSize)),
      m_inflate(std::make_unique_for_overwrite<inflate_state>()) {}

EntryCopier::~EntryCopier() = default;

int EntryCopier::Copy(PackageStream& stream, const EntryData& data, HANDLE file) {
    return data.bDeflated ? CopyDeflated(stream, data, file) : CopyStored(stream, data, file);
}

// Stored bytes go from the archive into the write buffer and out again, their CRC-32 taken on
// the way.
int EntryCopier::CopyStored(PackageStream& stream, const EntryData& data, HANDLE file) {
    if (data.nCompressedSize != data.nUncompressedSize) return PKG_ERR_INFLATE;
    CompressedBytes bytes(stream, data);
    uint32_t crc = 0;
    while (!bytes.Done()) {
        size_t got = bytes.Next(m_write.get(), kWriteBufferSize);
        if (got == 0) break;
        crc = Crc32(crc, m_write.get(), got);
        if (!WriteAll(file, m_write.get(), got)) return PKG_ERR_WRITE;
    }
    return !bytes.CameShort() && crc == data.nCrc ? PKG_OK : PKG_ERR_INFLATE;
}

// ISA-L inflates raw deflate data and keeps the CRC-32 of what it produced. The output never
// grows past the entry's size: a longer stream is refused before it is written.
int EntryCopier::CopyDeflated(PackageStream& stream, const EntryData& data, HANDLE file) {
    inflate_state& state = *m_inflate;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP_NO_HDR;
    CompressedBytes bytes(stream, data);
    uint64_t produced = 0;
    state.next_out = m_write.get();
    state.avail_out = static_cast<uint32_t>(kWriteBufferSize);
    for (;;) {
        if (state.avail_in == 0 && !bytes.Done()) {
            state.avail_in = static_cast<uint32_t>(bytes.Next(m_read.get(), kReadBufferSize));
            state.next_in = m_read.get();
        }
        uint32_t inBefore = state.avail_in;
        uint32_t outBefore = state.avail_out;
        if (isal_inflate(&state) != ISAL_DECOMP_OK) return PKG_ERR_INFLATE;
        bool progressed = state.avail_in != inBefore || state.avail_out != outBefore;
        bool finished = state.block_state == ISAL_BLOCK_FINISH;
        size_t filled = kWriteBufferSize - state.avail_out;
        if (finished || state.avail_out == 0) {
            produced += filled;
            if (produced > data.nUncompressedSize) return PKG_ERR_INFLATE;
            if (filled > 0 && !WriteAll(file, m_write.get(), filled)) return PKG_ERR_WRITE;
            state.next_out = m_write.get();
            state.avail_out = static_cast<uint32_t>(kWriteBufferSize);
        }
        if (finished) break;
        // No progress: the data ended before its end was reported, or it does not inflate.
        if (!progressed && (state.avail_in != 0 || bytes.Done())) return PKG_ERR_INFLATE;
    }
    return produced == data.nUncompressedSize && state.crc == data.nCrc ? PKG_OK : PKG_ERR_INFLATE;
}
}  // namespace qel::package
