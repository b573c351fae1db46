/*
 * Runs the hooks on one std::thread and lets the owner wait for its end. ThreadMain clears
 * m_bRunning under m_mutex as its last step and signals m_ended, which WaitForEnd waits on. A run
 * that ends by itself stays joinable until the next StartThead or successful StopThread joins it.
 */
#include "threads/service_thread.h"

#include <chrono>

CServiceThread::CServiceThread() = default;

CServiceThread::~CServiceThread() {
    TerminateThread(INFINITE);
}

bool CServiceThread::IsRuning() {
    std::lock_guard guard(m_mutex);
    return m_bRunning;
}

bool CServiceThread::StartThead() {
    // Held until m_bRunning is set: a worker that finishes at once blocks on this mutex in
    // ThreadMain, so it cannot clear the flag too early.
    std::lock_guard guard(m_mutex);
    if (m_bRunning) {
        return false;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous run has ended by itself
    }
    m_stopToken.Reset();
    try {
        m_thread = std::thread(&CServiceThread::ThreadMain, this);
    } catch (...) {
        return false;
    }
    m_bRunning = true;
    return true;
}

bool CServiceThread::StopThread(DWORD dwWaitMilliseconds) {
    if (std::this_thread::get_id() == m_thread.get_id()) {
        m_stopToken.RequestStop();  // from the worker itself: the loop ends after this hook
        return false;
    }
    m_stopToken.RequestStop();
    if (!WaitForEnd(dwWaitMilliseconds)) {
        // After a timeout the stop request stands, and a later call can wait again.
        return false;
    }
    JoinIfEnded();
    return true;
}

bool CServiceThread::TerminateThread(DWORD) {
    return StopThread(INFINITE);
}

bool CServiceThread::WaitForEnd(DWORD dwMilliseconds) {
    std::unique_lock lock(m_mutex);
    auto ended = [this] { return !m_bRunning; };
    if (dwMilliseconds == INFINITE) {
        m_ended.wait(lock, ended);
        return true;
    }
    return m_ended.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), ended);
}

void CServiceThread::JoinIfEnded() {
    std::lock_guard guard(m_mutex);
    // A false m_bRunning seen under the lock means the worker has released the mutex for the last
    // time, so this join cannot deadlock on it.
    if (!m_bRunning && m_thread.joinable()) {
        m_thread.join();
    }
}

bool CServiceThread::RunHook(bool (CServiceThread::*hook)()) {
    try {
        return (this->*hook)();
    } catch (...) {
        return false;
    }
}

void CServiceThread::ThreadMain() {
    {
        qel::ScopedStopToken token(&m_stopToken);
        if (RunHook(&CServiceThread::OnThreadStratEvent)) {
            while (!m_stopToken.IsStopRequested() && RunHook(&CServiceThread::OnThreadRunEvent)) {
            }
        }
        RunHook(&CServiceThread::OnThreadConcludeEvent);
    }
    std::lock_guard guard(m_mutex);
    m_bRunning = false;
    m_ended.notify_all();
}
