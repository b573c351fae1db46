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

// The loop on a pool: the calling thread describes entry after entry into a ring of jobs and
// gathers consecutive entries of one directory into a batch, which it hands to the pool once
// it is full, the directory changes or an entry must wait for one in progress. A thread of the
// pool writes a batch's entries in turn and reports them done together, so that the threads
// meet at the lock once per batch and rarely write in one directory at once. The calling
// thread waits only when the ring is full or an entry is in the way of one in progress, and
// reports the finished entries in order.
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
            WaitUntil([&] { return TryBegin(job.target); });
            AddToBatch(index);
        }
        HandOverBatch();
        WaitUntil([&] { return m_nReported == count; });
    }

private:
    // A batch this long, or holding this many bytes, is handed over: a directory of a package
    // is mostly one batch, so the threads rarely meet in one; a few batches fill the ring, so
    // the threads still share the work at its end. A pipelined entry is a batch of its own.
    static constexpr size_t kBatchEntries = kEntriesAheadPerThread;
    static constexpr uint64_t kBatchBytes = 16 * 1024 * 1024;

    EntryJob& JobOf(int index) { return m_jobs[static_cast<size_t>(index) % m_jobs.size()]; }

    // Under the lock: the entry counts as in progress from here, so later ones wait for it.
    bool TryBegin(const EntryTarget& target) {
        if (m_order.Blocked(target)) return false;
        m_order.Begin(target);
        return true;
    }

    void AddToBatch(int index) {
        const EntryJob& job = JobOf(index);
        uint64_t size = job.facts.nUncompressedSize;
        bool alone = size > EntryCopier::kPipelineThreshold;
        std::string directory = job.target.Directory();
        if (!m_batch.indices.empty() && (alone || m_batch.directory != directory || m_nBatchBytes + size > kBatchBytes))
            HandOverBatch();
        if (m_batch.indices.empty()) m_batch.directory = std::move(directory);
        m_batch.indices.push_back(index);
        m_nBatchBytes += size;
        if (alone || m_batch.indices.size() == kBatchEntries || m_nBatchBytes >= kBatchBytes) HandOverBatch();
    }

    void HandOverBatch() {
        if (m_batch.indices.empty()) return;
        {
            std::lock_guard lock(m_mutex);
            m_ready.Add(std::move(m_batch));
        }
        m_batch = EntryBatch {};
        m_nBatchBytes = 0;
        m_pool.Post([this](int nWorker) { WriteOnWorker(nWorker); });
    }

    // The batch's entries in turn; after an exception the rest of the batch is left undone,
    // as the entries not yet begun are.
    void WriteOnWorker(int nWorker) {
        EntryBatch batch;
        {
            std::lock_guard lock(m_mutex);
            batch = m_ready.Take();
        }
        EntryCopier& copier = *m_copiers[static_cast<size_t>(nWorker)];
        for (int index : batch.indices) {
            EntryJob& job = JobOf(index);
            try {
                job.nExtractCode = Write(m_package, copier, job);
            } catch (...) {
                job.failure = std::current_exception();
                break;
            }
        }
        {
            std::lock_guard lock(m_mutex);
            for (int index : batch.indices) {
                JobOf(index).bDone = true;
                m_order.End(JobOf(index).target);
            }
            m_ready.Done(batch.directory);
        }
        m_done.notify_one();
    }

    // Reports what has finished, in order, until the condition holds (checked under the lock).
    // The batch being gathered is handed over before the thread waits: what it waits for may
    // lie in it.
    template <typename Condition>
    void WaitUntil(Condition condition) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ReportFinished(lock);
            if (condition()) return;
            if (!m_batch.indices.empty()) {
                lock.unlock();
                HandOverBatch();
                lock.lock();
                continue;
            }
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
    EntryBatch m_batch;          // being gathered on the calling thread
    uint64_t m_nBatchBytes { 0 };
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
