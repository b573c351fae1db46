// A fixed number of threads that run the jobs handed to them, oldest first, each job on one
// thread, which passes its own number (0 to Size() - 1) so that a job can use that thread's
// workspace. Jobs must not throw. The destructor drops the jobs not yet begun, waits for
// those running and joins every thread: nothing of the pool outlives it. Jobs are handed in
// from one thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qel::package {
class WorkerPool {
public:
    using Job = std::function<void(int nWorker)>;

    explicit WorkerPool(int nThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(Job job);
    int Size() const { return static_cast<int>(m_threads.size()); }

private:
    void Run(int nWorker);
    void Stop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_bStopping { false };
    std::vector<std::thread> m_threads;
};
}  // namespace qel::package
