#include "package/EntryPipeline.h"

#include "win32/errors.h"

namespace qel::package {
EntryPipeline::EntryPipeline(HANDLE file, unsigned char* ring, size_t count, size_t capacity, size_t onePiece)
    : m_hFile(file), m_ring(ring), m_capacity(capacity), m_onePiece(onePiece), m_sizes(count, 0) {
    m_writer = std::thread([this] { RunWriter(); });
}

EntryPipeline::~EntryPipeline() { Stop(); }

// The buffer of the next piece is free once the writer is past the piece it held before.
unsigned char* EntryPipeline::Buffer() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_nHanded - m_nWritten < m_sizes.size(); });
    return BufferOf(m_nHanded);
}

bool EntryPipeline::Hand(size_t size) {
    {
        std::lock_guard lock(m_mutex);
        if (m_bWriteFailed) return false;
        m_sizes[m_nHanded % m_sizes.size()] = size;
        ++m_nHanded;
    }
    m_changed.notify_all();
    return true;
}

void EntryPipeline::HandWholePieces(size_t filled) {
    // With pieces of 1000 bytes, 2500 filled bytes hand over 2000.
    size_t whole = filled / m_onePiece * m_onePiece;
    if (whole > 0) Hand(whole);
}

bool EntryPipeline::Finish() {
    Stop();
    // The write's error becomes the caller's, as a write on its own thread would leave it.
    if (m_bWriteFailed) SetLastError(m_dwWriteError);
    return !m_bWriteFailed;
}

// The pieces the writer takes next, in one write: those handed over that lie one after
// another in the ring, up to its end. A piece that is not full goes alone: a write around the
// page cache that ends unaligned falls back to the cache whole, full pieces and all.
uint64_t EntryPipeline::ReadyRun() const {
    uint64_t untilEnd = m_sizes.size() - m_nWritten % m_sizes.size();
    if (SizeOf(m_nWritten) != m_capacity) return 1;
    uint64_t run = 1;
    while (run < untilEnd && m_nWritten + run < m_nHanded && SizeOf(m_nWritten + run) == m_capacity) ++run;
    return run;
}

// Writes the pieces in order and ends when it has taken every piece handed over before the
// stop; after a failed write the rest are passed over.
void EntryPipeline::RunWriter() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_nWritten < m_nHanded || m_bStopping; });
        if (m_nWritten == m_nHanded) return;
        uint64_t run = ReadyRun();
        if (!m_bWriteFailed) {
            const unsigned char* data = BufferOf(m_nWritten);
            size_t size = static_cast<size_t>(run - 1) * m_capacity + SizeOf(m_nWritten + run - 1);
            lock.unlock();
            bool written = WriteAll(m_hFile, data, size);
            DWORD dwError = written ? ERROR_SUCCESS : GetLastError();
            lock.lock();
            if (!written) {
                m_bWriteFailed = true;
                m_dwWriteError = dwError;
            }
        }
        m_nWritten += run;
        m_changed.notify_all();
    }
}

void EntryPipeline::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable()) m_writer.join();
}
}  // namespace qel::package
