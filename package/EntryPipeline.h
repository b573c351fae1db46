// The sink of a large entry: the CRC-32 and the writes run on two threads of the pipeline's
// own while the copier's thread inflates (or reads) the next piece, over a pair of buffers:
// the copier fills one while both stages work through the other, and waits only when both
// are still busy. The stages take the pieces in the order handed over; after a failed write
// nothing more is written. The threads start with the pipeline and are joined by Finish or
// the destructor, so none outlives it. Used by one copier thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "package/EntrySink.h"

namespace qel::package {
class EntryPipeline final : public EntrySink {
public:
    // The two buffers of capacity bytes each stay the caller's; onePiece is the piece one
    // thread writes in (a divisor of capacity).
    EntryPipeline(HANDLE file, unsigned char* first, unsigned char* second, size_t capacity, size_t onePiece);
    ~EntryPipeline() override;
    EntryPipeline(const EntryPipeline&) = delete;
    EntryPipeline& operator=(const EntryPipeline&) = delete;

    unsigned char* Buffer() override;
    size_t Capacity() const override { return m_capacity; }
    bool Hand(size_t size) override;
    void HandWholePieces(size_t filled) override;
    bool Finish(uint32_t& crc) override;

private:
    enum class Stage { Crc, Write };

    void RunStage(Stage stage);
    // Takes the piece: its CRC-32 or its write. False when the write fails.
    bool Process(Stage stage, const unsigned char* data, size_t size);
    uint64_t& DoneCount(Stage stage) { return stage == Stage::Crc ? m_nCrcDone : m_nWriteDone; }
    void Stop();

    HANDLE m_hFile;
    unsigned char* m_buffers[2];
    size_t m_sizes[2] { 0, 0 };
    size_t m_capacity;
    size_t m_onePiece;
    uint32_t m_nCrc { 0 };            // the CRC stage's alone until it is joined

    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_nHanded { 0 };         // pieces handed over; piece n lies in buffer n % 2
    uint64_t m_nCrcDone { 0 };
    uint64_t m_nWriteDone { 0 };
    bool m_bWriteFailed { false };
    DWORD m_dwWriteError { 0 };       // the failed write's last error
    bool m_bStopping { false };

    std::thread m_crcStage;
    std::thread m_writeStage;
};
}  // namespace qel::package
