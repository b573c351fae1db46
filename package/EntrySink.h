// Where an entry's data goes on its way into the file, one piece at a time: the copier fills
// the sink's buffer, hands it over with its size and takes the next buffer. The sink writes
// the pieces in order; the copier takes their CRC-32 itself, while they are fresh in its cache
// (ISA-L in the inflate, Crc32 for stored data). DirectSink writes on the copier's thread;
// EntryPipeline (EntryPipeline.h) on a thread of its own while the copier fills the next
// piece. One copier at a time per sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/types.h"

namespace qel::package {
class EntrySink {
public:
    virtual ~EntrySink() = default;

    // The buffer to fill next (Capacity() bytes).
    virtual unsigned char* Buffer() = 0;
    virtual size_t Capacity() const = 0;
    // Hands over the filled buffer's first size bytes. False once a write has failed: the
    // copier stops.
    virtual bool Hand(size_t size) = 0;
    // Hands over what one thread, writing pieces as large as its own buffer, would have
    // written by now of the first filled bytes of a larger buffer, when the data fails there.
    // Nothing for a sink whose buffer is that piece.
    virtual void HandWholePieces(size_t filled) { (void)filled; }
    // Waits until every piece handed over is written and returns whether all were. The sink
    // takes nothing more.
    virtual bool Finish() = 0;
};

// The write of each piece in turn, on the copier's thread, in one buffer.
class DirectSink final : public EntrySink {
public:
    DirectSink(HANDLE file, unsigned char* buffer, size_t capacity)
        : m_hFile(file), m_buffer(buffer), m_capacity(capacity) {}

    unsigned char* Buffer() override { return m_buffer; }
    size_t Capacity() const override { return m_capacity; }
    bool Hand(size_t size) override;
    bool Finish() override { return m_bWritten; }

private:
    HANDLE m_hFile;
    unsigned char* m_buffer;
    size_t m_capacity;
    bool m_bWritten { true };
};

// Writes the bytes whole; false when the file takes fewer.
bool WriteAll(HANDLE file, const unsigned char* data, size_t size);
}  // namespace qel::package
