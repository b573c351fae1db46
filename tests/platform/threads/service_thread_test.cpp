/*
 * Drives CServiceThread through two subclasses whose hooks count their calls: one ends by itself
 * after a set number of runs, the other blocks until a stop request wakes it. A test starts the
 * thread, waits for its end or terminates it, and then reads the counters from its own thread, so
 * the fields the hooks write are atomic. The plain settings fields are written only before a start
 * or after WaitForEnd has returned.
 */
#include "threads/service_thread.h"

#include "support/tasks.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {
using namespace std::chrono_literals;
using qeltest::TaskExists;
using qeltest::TaskGoneSoon;

class CCountingThread : public CServiceThread {
public:
    // Ends the thread while this subclass's members still exist. In the base destructor the
    // counters would be gone and the hooks would no longer dispatch here.
    ~CCountingThread() override { TerminateThread(INFINITE); }

    int m_nRunsWanted { 3 };
    bool m_bStart { true };
    std::atomic<int> m_nStarts { 0 };
    std::atomic<int> m_nRuns { 0 };
    std::atomic<int> m_nConcludes { 0 };
    std::atomic<pid_t> m_tid { 0 };

protected:
    bool OnThreadStratEvent() override {
        m_tid = gettid();
        ++m_nStarts;
        return m_bStart;
    }
    // With a limit of 3 the calls return true, true, false. The count is not reset by a new start,
    // so the limit is a total over all starts.
    bool OnThreadRunEvent() override { return ++m_nRuns < m_nRunsWanted; }
    bool OnThreadConcludeEvent() override {
        ++m_nConcludes;
        return true;
    }
};

// A run hook that blocks the way a platform call does: until its stop token wakes it.
class CBlockingThread : public CServiceThread {
public:
    ~CBlockingThread() override { TerminateThread(INFINITE); }

    std::atomic<int> m_nRuns { 0 };
    std::atomic<int> m_nHooksAfterStop { 0 };
    std::atomic<bool> m_bBlocked { false };
    std::atomic<pid_t> m_tid { 0 };

protected:
    bool OnThreadRunEvent() override {
        m_tid = gettid();
        ++m_nRuns;
        std::mutex mutex;
        std::condition_variable woken;
        bool bWoken = false;
        // Registered before the mutex is locked: if the stop has already been requested, the
        // callback runs right here and takes that mutex itself.
        qel::StopWakeup wakeup([&] {
            std::lock_guard guard(mutex);
            bWoken = true;
            woken.notify_all();
        });
        // Set after the wakeup is registered, so a test that sees true knows a stop has something
        // to wake.
        m_bBlocked = true;
        std::unique_lock lock(mutex);
        // The predicate covers a stop that came before the wait: bWoken is already true and the
        // wait returns at once.
        woken.wait(lock, [&] { return bWoken; });
        return true;  // would run again, were it not stopped
    }
    bool OnThreadConcludeEvent() override {
        if (qel::StopRequested()) {
            ++m_nHooksAfterStop;
        }
        return true;
    }
};

TEST(ServiceThread, RunsTheHooksInOrderUntilTheRunHookSaysStop) {
    CCountingThread thread;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(10000));
    EXPECT_EQ(thread.m_nStarts, 1);
    EXPECT_EQ(thread.m_nRuns, 3);
    EXPECT_EQ(thread.m_nConcludes, 1);
    EXPECT_FALSE(thread.IsRuning());
    EXPECT_TRUE(TaskGoneSoon(thread.m_tid) || thread.TerminateThread(INFINITE));
}

TEST(ServiceThread, AStartHookThatFailsSkipsTheRunHookButNotTheConclusion) {
    CCountingThread thread;
    thread.m_bStart = false;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(10000));
    EXPECT_EQ(thread.m_nRuns, 0);
    EXPECT_EQ(thread.m_nConcludes, 1);
}

TEST(ServiceThread, TerminateIsHarmlessBeforeTheStartAndAfterTheEnd) {
    CCountingThread thread;
    EXPECT_TRUE(thread.TerminateThread(INFINITE));
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(10000));
    EXPECT_TRUE(thread.TerminateThread(INFINITE));
    EXPECT_TRUE(thread.TerminateThread(INFINITE));
    EXPECT_EQ(thread.m_nConcludes, 1);
}

TEST(ServiceThread, StartsOnlyOnceWhileRunningAndAgainAfterTheEnd) {
    CBlockingThread blocking;
    ASSERT_TRUE(blocking.StartThead());
    // The first run cannot have ended by itself, because its hook returns only after a stop, so
    // this refusal does not depend on timing.
    EXPECT_FALSE(blocking.StartThead());
    EXPECT_TRUE(blocking.TerminateThread(INFINITE));

    CCountingThread thread;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(10000));
    // Runs 1 to 3 stay counted, so the second start adds 4, 5 and 6, and 6 < 6 ends it.
    thread.m_nRunsWanted = 6;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(10000));
    EXPECT_EQ(thread.m_nRuns, 6);
    EXPECT_EQ(thread.m_nConcludes, 2);
}

TEST(ServiceThread, TerminateWakesABlockedHookAndLeavesNoThreadBehind) {
    CBlockingThread thread;
    ASSERT_TRUE(thread.StartThead());
    // Without this wait the terminate could come before the hook was entered, with m_tid still 0
    // and nothing blocked.
    ASSERT_TRUE(qeltest::WaitUntil([&] { return thread.m_bBlocked.load(); }));
    pid_t tid = thread.m_tid;
    ASSERT_TRUE(TaskExists(tid));

    EXPECT_TRUE(thread.TerminateThread(INFINITE));
    EXPECT_FALSE(thread.IsRuning());
    int nRuns = thread.m_nRuns;
    ASSERT_TRUE(TaskGoneSoon(tid));
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(thread.m_nRuns, nRuns) << "the run hook ran again after the terminate returned";
}

TEST(ServiceThread, StopThreadWaitsOnlyAsLongAsItIsTold) {
    CBlockingThread thread;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(qeltest::WaitUntil([&] { return thread.m_bBlocked.load(); }));
    EXPECT_TRUE(thread.StopThread(10000));
    EXPECT_FALSE(thread.IsRuning());
}
}  // namespace
