#include "win32/stop_token.h"

#include <chrono>

namespace qel {
namespace {
thread_local StopToken* t_pStopToken = nullptr;
}

void StopToken::RequestStop() {
    // The callbacks run under this lock, so ~StopWakeup on another thread cannot return while its
    // callback is running.
    std::lock_guard guard(m_mutex);
    m_bStopRequested.store(true, std::memory_order_release);
    for (auto& wake : m_wakeups) {
        wake();
    }
}

ScopedStopToken::ScopedStopToken(StopToken* token) : m_pPrevious(t_pStopToken) {
    t_pStopToken = token;
}

ScopedStopToken::~ScopedStopToken() {
    t_pStopToken = m_pPrevious;
}

StopWakeup::StopWakeup(std::function<void()> wake) : m_pToken(t_pStopToken) {
    if (m_pToken == nullptr) {
        return;
    }
    std::lock_guard guard(m_pToken->m_mutex);
    m_entry = m_pToken->m_wakeups.insert(m_pToken->m_wakeups.end(), std::move(wake));
    // A stop that came before the registration still has to wake the call.
    if (m_pToken->IsStopRequested()) {
        (*m_entry)();
    }
}

StopWakeup::~StopWakeup() {
    if (m_pToken == nullptr) {
        return;
    }
    std::lock_guard guard(m_pToken->m_mutex);
    m_pToken->m_wakeups.erase(m_entry);
}

StopToken* CurrentStopToken() {
    return t_pStopToken;
}

bool StopRequested() {
    return t_pStopToken != nullptr && t_pStopToken->IsStopRequested();
}
bool SleepUnlessStopped(DWORD dwMilliseconds) {
    std::mutex mutex;
    std::condition_variable cv;
    StopWakeup wakeup([&mutex, &cv] {
        std::lock_guard guard(mutex);
        cv.notify_all();
    });
    std::unique_lock lock(mutex);
    return !cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [] { return StopRequested(); });
}
}  // namespace qel
