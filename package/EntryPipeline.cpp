#include "package/EntryPipeline.h"

#include "win32/errors.h"

#include <algorithm>

#include "package/Crc32.h"

namespace qel::package {
EntryPipeline::EntryPipeline(HANDLE file, unsigned char* first, unsigned char* second, size_t capacity,
                             size_t onePiece)
    : m_hFile(file), m_buffers { first, second }, m_capacity(capacity), m_onePiece(onePiece) {
    m_crcStage = std::thread([this] { RunStage(Stage::Crc); });
    try {
        m_writeStage = std::thread([this] { RunStage(Stage::Write); });
    } catch (...) {
        Stop();
        throw;
    }
}

EntryPipeline::~EntryPipeline() { Stop(); }

// The buffer of the next piece is free once both stages are past the piece it held before.
unsigned char* EntryPipeline::Buffer() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_nHanded - std::min(m_nCrcDone, m_nWriteDone) < 2; });
    return m_buffers[m_nHanded % 2];
}

bool EntryPipeline::Hand(size_t size) {
    {
        std::lock_guard lock(m_mutex);
        if (m_bWriteFailed) return false;
        m_sizes[m_nHanded % 2] = size;
        ++m_nHanded;
    }
    m_changed.notify_all();
    return true;
}

void EntryPipeline::HandWholePieces(size_t filled) {
    size_t whole = filled / m_onePiece * m_onePiece;
    if (whole > 0) Hand(whole);
}

bool EntryPipeline::Finish(uint32_t& crc) {
    Stop();
    crc = m_nCrc;
    // The write's error becomes the caller's, as a write on its own thread would leave it.
    if (m_bWriteFailed) SetLastError(m_dwWriteError);
    return !m_bWriteFailed;
}

// Each stage works through the pieces in order and ends when it has taken every piece handed
// over before the stop.
void EntryPipeline::RunStage(Stage stage) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return DoneCount(stage) < m_nHanded || m_bStopping; });
        if (DoneCount(stage) == m_nHanded) return;
        uint64_t piece = DoneCount(stage);
        const unsigned char* data = m_buffers[piece % 2];
        size_t size = m_sizes[piece % 2];
        bool skip = stage == Stage::Write && m_bWriteFailed;
        lock.unlock();
        bool processed = skip || Process(stage, data, size);
        DWORD dwError = processed ? ERROR_SUCCESS : GetLastError();
        lock.lock();
        if (!processed) {
            m_bWriteFailed = true;
            m_dwWriteError = dwError;
        }
        ++DoneCount(stage);
        m_changed.notify_all();
    }
}

bool EntryPipeline::Process(Stage stage, const unsigned char* data, size_t size) {
    if (stage == Stage::Crc) {
        m_nCrc = Crc32(m_nCrc, data, size);
        return true;
    }
    return WriteAll(m_hFile, data, size);
}

void EntryPipeline::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    m_changed.notify_all();
    if (m_crcStage.joinable()) m_crcStage.join();
    if (m_writeStage.joinable()) m_writeStage.join();
}
}  // namespace qel::package
