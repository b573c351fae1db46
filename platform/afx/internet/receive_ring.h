// A bounded byte ring between one receiving thread (the producer) and one reading thread (the
// consumer), so that receiving overlaps whatever the reader does with the data it takes.
// Memory is the capacity fixed at construction, whatever passes through. Put waits for room;
// Take never waits; WaitForData waits for a count of data or the end, and a stop of the
// consumer's thread (win32/stop_token.h) wakes it. Finish ends the data (the consumer drains
// what is left first); Abandon tells the producer that nothing more will be taken. The
// positions are atomics, so neither side holds a lock while it copies; the mutex serves only
// the sleeps, and each side wakes the other only when that one sleeps and what it waits for is
// there (for the consumer: the rest of its read, not every piece). Each side keeps the last
// position it saw of the other and looks again only when that no longer suffices, so the
// positions' cache lines do not travel between the two threads at every piece.
// Internal to the internet layer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qel {
class ReceiveRing {
public:
    explicit ReceiveRing(size_t capacity);
    ReceiveRing(const ReceiveRing&) = delete;
    ReceiveRing& operator=(const ReceiveRing&) = delete;

    // Producer: copies all of data in, waiting for room as needed; false once abandoned.
    bool Put(const char* data, size_t length);
    // Producer: no more data; the consumer is woken.
    void Finish();

    // Consumer: up to count of the bytes there now, without waiting.
    size_t Take(char* buffer, size_t count);
    enum class Wait { Data, Finished, Stopped };
    // Consumer: waits until wanted bytes are there (at most half the ring counts), or the data
    // has ended and all of it is taken, or the calling thread is asked to stop.
    Wait WaitForData(size_t wanted);
    // Consumer (or its owner): the producer's Put returns false from now on, also a waiting one.
    void Abandon();

private:
    size_t Used() const { return static_cast<size_t>(m_nWritten.load() - m_nRead.load()); }
    size_t Room() const { return m_nCapacity - Used(); }
    // The producer's view of the room: from its last look at the read position, looked at
    // again when that shows less than wanted.
    size_t ProducerRoom(size_t wanted);
    // The consumer's view of the data there, in the same way.
    size_t ConsumerUsed(size_t wanted);
    bool WaitForRoom(size_t wanted);
    void CopyIn(const char* data, size_t length);
    void CopyOut(char* buffer, size_t length);

    const size_t m_nCapacity;
    // The room a producer with a full ring waits for: half the ring, so that it sleeps and
    // wakes about twice per ring's worth of data rather than once per read.
    const size_t m_nWakeRoom;
    std::unique_ptr<char[]> m_data;

    // Bytes ever written and ever read; the producer alone moves the first, the consumer the
    // second.
    alignas(64) std::atomic<uint64_t> m_nWritten { 0 };
    alignas(64) std::atomic<uint64_t> m_nRead { 0 };
    // The room a sleeping producer waits for, 0 while it does not sleep.
    alignas(64) std::atomic<size_t> m_nRoomWanted { 0 };
    // The data a sleeping consumer waits for, 0 while it does not sleep.
    alignas(64) std::atomic<size_t> m_nDataWanted { 0 };
    // Each side's own copy of the other's position, as last seen.
    alignas(64) uint64_t m_nReadSeen { 0 };    // producer's
    alignas(64) uint64_t m_nWrittenSeen { 0 }; // consumer's
    alignas(64) std::atomic<bool> m_bFinished { false };
    std::atomic<bool> m_bAbandoned { false };

    std::mutex m_mutex;
    std::condition_variable m_roomCv;
    std::condition_variable m_dataCv;
};
}  // namespace qel
