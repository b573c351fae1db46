// Per-thread stop token: how a cooperative stop reaches a thread that is blocked in a platform
// call. A thread that its owner may stop runs with a token installed (ScopedStopToken); a
// blocking call registers a wake-up with the current thread's token (StopWakeup) for as long
// as it blocks and checks StopRequested() each time it wakes. RequestStop, from any thread,
// sets the flag and runs every registered wake-up once; a wake-up registered after the stop
// runs at once. Wake-ups run under the token's mutex: they must be short and must not block
// (curl_multi_wakeup, a write to a pipe). A thread without a token is never stopped.
// WaitUnlessStopped is such a blocking call over a condition variable.
#pragma once

#include <atomic>
#include <condition_variable>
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

// Sleeps dwMilliseconds unless the calling thread is asked to stop first, which ends the sleep
// at once; true when the whole time passed without a stop.
QEL_API bool SleepUnlessStopped(DWORD dwMilliseconds);

// Waits on cv, under mutex, until ready() holds or the calling thread is asked to stop; true
// when ready() holds (data that is there is served before a stop). The caller does not hold
// mutex; whoever makes ready() true changes its state under mutex, or takes mutex before it
// notifies cv. The stop's wake-up takes mutex too, so mutex must never be held while a
// StopWakeup is made or ended.
template <typename Ready>
bool WaitUnlessStopped(std::mutex& mutex, std::condition_variable& cv, Ready ready) {
    StopWakeup wakeup([&mutex, &cv] {
        std::lock_guard guard(mutex);
        cv.notify_all();
    });
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return ready() || StopRequested(); });
    return ready();
}
}  // namespace qel
