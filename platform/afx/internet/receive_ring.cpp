#include "receive_ring.h"

#include <algorithm>
#include <cstring>

#include "win32/stop_token.h"

// Each side publishes its position and then looks at the other side's wanted count, and each
// sleeper sets its count and then, under the mutex, looks at the other side's position (all
// sequentially consistent): either the sleeper sees the new position or the waker sees the
// count and notifies under the mutex, after the sleeper has begun to wait. The positions seen
// may be old, never ahead: a side that sees too little looks again before it sleeps.

namespace qel {
ReceiveRing::ReceiveRing(size_t capacity)
    : m_nCapacity(capacity), m_nWakeRoom(std::max<size_t>(capacity / 2, 1)), m_data(new char[capacity]) {}

bool ReceiveRing::Put(const char* data, size_t length) {
    while (length > 0) {
        if (m_bAbandoned.load()) {
            return false;
        }
        size_t room = ProducerRoom(length);
        if (room == 0) {
            if (!WaitForRoom(m_nWakeRoom)) {
                return false;
            }
            continue;
        }
        size_t piece = std::min(room, length);
        CopyIn(data, piece);
        m_nWritten.store(m_nWritten.load() + piece);
        size_t wanted = m_nDataWanted.load();
        if (wanted != 0 && Used() >= wanted) {
            std::lock_guard guard(m_mutex);
            m_dataCv.notify_one();
        }
        data += piece;
        length -= piece;
    }
    return !m_bAbandoned.load();
}

bool ReceiveRing::WaitForRoom(size_t wanted) {
    std::unique_lock lock(m_mutex);
    m_nRoomWanted.store(wanted);
    m_roomCv.wait(lock, [&] { return Room() >= wanted || m_bAbandoned.load(); });
    m_nRoomWanted.store(0);
    return !m_bAbandoned.load();
}

void ReceiveRing::Finish() {
    m_bFinished.store(true);
    std::lock_guard guard(m_mutex);
    m_dataCv.notify_all();
}

size_t ReceiveRing::ProducerRoom(size_t wanted) {
    uint64_t written = m_nWritten.load(std::memory_order_relaxed);
    size_t room = m_nCapacity - static_cast<size_t>(written - m_nReadSeen);
    if (room < wanted) {
        m_nReadSeen = m_nRead.load();
        room = m_nCapacity - static_cast<size_t>(written - m_nReadSeen);
    }
    return room;
}

size_t ReceiveRing::ConsumerUsed(size_t wanted) {
    uint64_t read = m_nRead.load(std::memory_order_relaxed);
    size_t used = static_cast<size_t>(m_nWrittenSeen - read);
    if (used < wanted) {
        m_nWrittenSeen = m_nWritten.load();
        used = static_cast<size_t>(m_nWrittenSeen - read);
    }
    return used;
}

size_t ReceiveRing::Take(char* buffer, size_t count) {
    size_t taken = std::min(count, ConsumerUsed(count));
    if (taken == 0) {
        return 0;
    }
    CopyOut(buffer, taken);
    m_nRead.store(m_nRead.load() + taken);
    size_t wanted = m_nRoomWanted.load();
    if (wanted != 0 && Room() >= wanted) {
        std::lock_guard guard(m_mutex);
        m_roomCv.notify_one();
    }
    return taken;
}

ReceiveRing::Wait ReceiveRing::WaitForData(size_t wanted) {
    wanted = std::clamp<size_t>(wanted, 1, m_nWakeRoom);
    m_nDataWanted.store(wanted);
    bool ready = WaitUnlessStopped(m_mutex, m_dataCv, [&] { return Used() >= wanted || m_bFinished.load(); });
    m_nDataWanted.store(0);
    if (!ready) {
        return Wait::Stopped;
    }
    // The end is published after the last data, so once it is seen nothing more arrives.
    bool finished = m_bFinished.load();
    return (Used() > 0 || !finished) ? Wait::Data : Wait::Finished;
}

void ReceiveRing::Abandon() {
    m_bAbandoned.store(true);
    std::lock_guard guard(m_mutex);
    m_roomCv.notify_all();
}

void ReceiveRing::CopyIn(const char* data, size_t length) {
    size_t at = static_cast<size_t>(m_nWritten.load() % m_nCapacity);
    size_t first = std::min(length, m_nCapacity - at);
    std::memcpy(m_data.get() + at, data, first);
    std::memcpy(m_data.get(), data + first, length - first);
}

void ReceiveRing::CopyOut(char* buffer, size_t length) {
    size_t at = static_cast<size_t>(m_nRead.load() % m_nCapacity);
    size_t first = std::min(length, m_nCapacity - at);
    std::memcpy(buffer, m_data.get() + at, first);
    std::memcpy(buffer + first, m_data.get(), length - first);
}
}  // namespace qel
