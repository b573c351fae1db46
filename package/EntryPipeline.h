// The sink of a large entry: its writes run on a thread of the pipeline's own while the
// copier's thread inflates (or reads) the next pieces, over a ring of buffers: the copier
// fills one while the writer works through those handed before it, and waits only when every
// other buffer is still to be written. The writer takes the pieces in the order handed over,
// as many as are waiting side by side in the ring in one write, so that a writer held up by
// the disk catches up in larger writes; after a failed write nothing more is written. The
// thread starts with the pipeline and is joined by Finish or the destructor, so it never
// outlives it. Used by one copier thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "package/EntrySink.h"

namespace qel::package {
class EntryPipeline final : public EntrySink {
public:
    // The ring is count buffers of capacity bytes each, one after another, and stays the
    // caller's; onePiece is the piece one thread writes in (a divisor of capacity).
    EntryPipeline(HANDLE file, unsigned char* ring, size_t count, size_t capacity, size_t onePiece);
    ~EntryPipeline() override;
    EntryPipeline(const EntryPipeline&) = delete;
    EntryPipeline& operator=(const EntryPipeline&) = delete;

    unsigned char* Buffer() override;
    size_t Capacity() const override { return m_capacity; }
    bool Hand(size_t size) override;
    void HandWholePieces(size_t filled) override;
    bool Finish() override;

private:
    unsigned char* BufferOf(uint64_t piece) const { return m_ring + piece % m_sizes.size() * m_capacity; }
    size_t SizeOf(uint64_t piece) const { return m_sizes[piece % m_sizes.size()]; }
    uint64_t ReadyRun() const;
    void RunWriter();
    void Stop();

    HANDLE m_hFile;
    unsigned char* m_ring;
    size_t m_capacity;
    size_t m_onePiece;
    std::vector<size_t> m_sizes;      // of the piece each buffer holds

    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_nHanded { 0 };         // pieces handed over; piece n lies in buffer n % count
    uint64_t m_nWritten { 0 };        // pieces the writer is done with
    bool m_bWriteFailed { false };
    DWORD m_dwWriteError { 0 };       // the failed write's last error
    bool m_bStopping { false };

    std::thread m_writer;
};
}  // namespace qel::package
