#include "package/PackageEntries.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "package/EntryOrder.h"
#include "package/PackageObject.h"
#include "package/ReadyEntries.h"
#include "package/WorkerPool.h"

namespace qel::package {
namespace {
// One entry on its way: described on the calling thread, written on a thread of the pool (or
// on the calling thread), reported on the calling thread.
struct EntryJob {
    int nIndex { 0 };
    EPackageResult nGetCode { EPackageResult::Ok };
    EPackageResult nExtractCode { EPackageResult::Ok };
    tagPackageItem item {};
    EntryFacts facts {};
    EntryTarget target;
    CPackageReason reason;
    bool bDone { false };  // written (or nothing to write); guarded by the scheduler's lock
    std::exception_ptr failure;
};

// Describes the entry as GetPackageItem does. A record that cannot be read leaves the name
// empty and is done at once: ExtractPackageItem gives the same code for it and writes nothing.
void Describe(CPackage& package, int index, EntryJob& job) {
    job.nIndex = index;
    job.reason.Clear();
    job.nGetCode = DescribeEntry(package, index, job.item, job.facts, &job.reason);
    job.nExtractCode = job.nGetCode;
    job.bDone = job.nGetCode != EPackageResult::Ok;
    job.failure = nullptr;
    if (job.bDone) job.item.szName[0] = '\0';
}

EPackageResult Write(CPackage& package, EntryCopier& copier, EntryJob& job) {
    return ExtractDescribedEntry(package, copier, job.item, job.facts, job.item.szName, job.reason);
}

void Report(const EntryJob& job, const PackageEntrySink& sink) {
    if (sink) sink(tagPackageEntryResult { job.nIndex, job.nGetCode, job.nExtractCode, job.item.szName, job.reason.c_str() });
}

// The single-threaded loop: each entry described, written and reported in turn.
void ExtractInTurn(CPackage& package, int count, EntryCopier& copier, const PackageEntrySink& sink) {
    EntryJob job;
    for (int index = 0; index < count; ++index) {
        Describe(package, index, job);
        if (!job.bDone) job.nExtractCode = Write(package, copier, job);
        Report(job, sink);
    }
}

// The loop on a pool: the calling thread describes entry after entry into a ring of jobs,
// hands each to the pool once nothing is in its way and reports the finished ones in order.
class EntryScheduler {
public:
    EntryScheduler(CPackage& package, int nThreads, const PackageEntrySink& sink)
        : m_package(package), m_sink(sink), m_jobs(static_cast<size_t>(nThreads) * kEntriesAheadPerThread),
          m_pool(nThreads) {
        for (int n = 0; n < nThreads; ++n) m_copiers.push_back(std::make_unique<EntryCopier>(true));
    }

    void Run(int count) {
        for (int index = 0; index < count; ++index) {
            WaitUntil([&] { return index - m_nReported < static_cast<int>(m_jobs.size()); });
            EntryJob& job = JobOf(index);
            Describe(m_package, index, job);
            m_nDescribed = index + 1;
            if (job.bDone) continue;
            job.target = TargetOfName(job.item.szName);
            WaitUntil([&] { return !m_order.Blocked(job.target); });
            Begin(index);
        }
        WaitUntil([&] { return m_nReported == count; });
    }

private:
    EntryJob& JobOf(int index) { return m_jobs[static_cast<size_t>(index) % m_jobs.size()]; }

    // Each job handed to the pool writes whichever ready entry suits its thread best.
    void Begin(int index) {
        {
            std::lock_guard lock(m_mutex);
            m_order.Begin(JobOf(index).target);
            m_ready.Add(index, JobOf(index).target.Directory());
        }
        m_pool.Post([this](int nWorker) { WriteOnWorker(nWorker); });
    }

    void WriteOnWorker(int nWorker) {
        std::string directory;
        int index = 0;
        {
            std::lock_guard lock(m_mutex);
            index = m_ready.Take(directory);
        }
        EntryJob& job = JobOf(index);
        try {
            job.nExtractCode = Write(m_package, *m_copiers[static_cast<size_t>(nWorker)], job);
        } catch (...) {
            job.failure = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            job.bDone = true;
            m_order.End(job.target);
            m_ready.Done(directory);
        }
        m_done.notify_one();
    }

    // Reports what has finished, in order, until the condition holds (checked under the lock).
    template <typename Condition>
    void WaitUntil(Condition condition) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ReportFinished(lock);
            if (condition()) return;
            m_done.wait(lock);
        }
    }

    // The sink is called without the lock; an entry's exception is raised here, in its turn.
    void ReportFinished(std::unique_lock<std::mutex>& lock) {
        while (m_nReported < m_nDescribed && JobOf(m_nReported).bDone) {
            const EntryJob& job = JobOf(m_nReported);
            lock.unlock();
            if (job.failure) std::rethrow_exception(job.failure);
            Report(job, m_sink);
            lock.lock();
            ++m_nReported;
        }
    }

    CPackage& m_package;
    const PackageEntrySink& m_sink;
    std::vector<EntryJob> m_jobs;     // entry n in m_jobs[n % size]
    std::vector<std::unique_ptr<EntryCopier>> m_copiers;  // one for each thread of the pool
    std::mutex m_mutex;
    std::condition_variable m_done;
    EntryOrder m_order;
    ReadyEntries m_ready;
    int m_nDescribed { 0 };
    int m_nReported { 0 };
    WorkerPool m_pool;  // last, so that it ends first: its jobs use everything above
};
}  // namespace
}  // namespace qel::package

EPackageResult ExtractPackageEntries(HPACKAGE hPackage, int nThreads, const PackageEntrySink& sink) {
    tagPackageItem count {};
    if (hPackage == nullptr || nThreads < 1 || GetPackageItem(hPackage, -1, &count) != EPackageResult::Ok)
        return EPackageResult::BadArguments;
    int nPoolThreads = std::min(nThreads, count.nIndex);
    if (nPoolThreads <= 1) {
        qel::package::EntryCopier copier(nThreads > 1);
        qel::package::ExtractInTurn(*hPackage, count.nIndex, copier, sink);
    } else {
        qel::package::EntryScheduler scheduler(*hPackage, nPoolThreads, sink);
        scheduler.Run(count.nIndex);
    }
    return EPackageResult::Ok;
}
