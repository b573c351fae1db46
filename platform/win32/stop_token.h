// Per-thread stop token: how a cooperative stop reaches a thread that is blocked in a platform
// call. A thread that its owner may stop runs with a token installed (ScopedStopToken); a
// blocking call registers a wake-up with the current thread's token (StopWakeup) for as long
// as it blocks and checks StopRequested() each time it wakes. RequestStop, from any thread,
// sets the flag and runs every registered wake-up once; a wake-up registered after the stop
// runs at once. Wake-ups run under the token's mutex: they must be short and must not block
// (curl_multi_wakeup, a write to a pipe). A thread without a token is never stopped.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>

#include "win32/types.h"

namespace qel {
class QEL_API StopToken {
public:
    StopToken() = default;
    StopToken(const StopToken&) = delete;
    StopToken& operator=(const StopToken&) = delete;

    void RequestStop();
    bool IsStopRequested() const { return m_bStopRequested.load(std::memory_order_acquire); }
    // Clears the flag for a new run of the owner's thread; no wake-up may be registered.
    void Reset() { m_bStopRequested.store(false, std::memory_order_release); }

private:
    friend class StopWakeup;
    using WakeList = std::list<std::function<void()>>;

    std::atomic<bool> m_bStopRequested { false };
    std::mutex m_mutex;
    WakeList m_wakeups;
};

// Installs token as the calling thread's stop token for the holder's lifetime.
class QEL_API ScopedStopToken {
public:
    explicit ScopedStopToken(StopToken* token);
    ~ScopedStopToken();
    ScopedStopToken(const ScopedStopToken&) = delete;
    ScopedStopToken& operator=(const ScopedStopToken&) = delete;

private:
    StopToken* m_pPrevious { nullptr };
};

// Registers wake with the calling thread's token, if it has one, until destruction. Once the
// destructor has returned the wake-up is not running and never runs again.
class QEL_API StopWakeup {
public:
    explicit StopWakeup(std::function<void()> wake);
    ~StopWakeup();
    StopWakeup(const StopWakeup&) = delete;
    StopWakeup& operator=(const StopWakeup&) = delete;

private:
    StopToken* m_pToken { nullptr };
    StopToken::WakeList::iterator m_entry {};
};

// The calling thread's token, or null.
QEL_API StopToken* CurrentStopToken();
// Whether the calling thread has been asked to stop.
QEL_API bool StopRequested();
}  // namespace qel
