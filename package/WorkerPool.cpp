/*
 * Runs posted jobs on threads that share one queue under one mutex, which a worker releases while
 * its job runs.
 */
#include "package/WorkerPool.h"

namespace qel::package {
WorkerPool::WorkerPool(int nThreads) {
    try {
        m_threads.reserve(static_cast<size_t>(nThreads));
        for (int nWorker = 0; nWorker < nThreads; ++nWorker) m_threads.emplace_back([this, nWorker] { Run(nWorker); });
    } catch (...) {
        // The destructor does not run when the constructor throws, and destroying a std::thread
        // that is still joinable terminates the process.
        Stop();
        throw;
    }
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Post(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerPool::Run(int nWorker) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
        if (m_bStopping) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job(nWorker);
        job = nullptr;  // what the job holds goes before the lock is taken again
        lock.lock();
    }
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
        m_bStopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}
}  // namespace qel::package
