// Cancelling a worker the way the window does (TerminateThread, then CloseDownLoad), and
// snapshots taken from another thread while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "support/wait.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Tests fill in the request, start a worker up to a known status, cancel it from a second thread
// under a time limit and then check that it left neither files nor a running thread.
class DownLoadCancel : public DownLoadTest {
protected:
    // Starts the worker and waits until its snapshot says nStatus.
    ::testing::AssertionResult StartAndWaitFor(CProbedDownLoadThread& thread, int32_t nStatus) {
        // The worker gets a pointer to the fixture's request, so Request has to fill it in before
        // this call.
        thread.m_pDownLoadRequest = &m_request;
        if (!thread.StartThead()) return ::testing::AssertionFailure() << "the worker did not start";
        ::testing::AssertionResult reached = WaitUntil([&] { return Snapshot(thread).nStatus == nStatus; });
        // This snapshot is taken after the wait gave up, so it may be newer than the last one
        // polled.
        if (!reached) reached << "; the status is " << Snapshot(thread).nStatus << ", not " << nStatus;
        return reached;
    }

    // Cancels with a watchdog far above the time it should take; true when it returned.
    bool CancelWithin(CProbedDownLoadThread& thread, std::chrono::seconds limit) {
        // The cancel runs on a thread of its own, which leaves this one free to time it.
        auto cancelled = std::async(std::launch::async, [&] {
            thread.TerminateThread(INFINITE);
            thread.CloseDownLoad();
        });
        if (cancelled.wait_for(limit) == std::future_status::ready) {
            return true;
        }
        // A future from std::async blocks in its destructor until its task ends, so returning
        // false straight away would hang as well.
        m_server.ReleaseStalls();  // let the test end
        cancelled.wait();
        return false;
    }

    // Called once the cancel has returned: no hook runs after it, up to the end of the thread.
    void ExpectNoHookRunsAgain(CProbedDownLoadThread& thread) {
        // Read before waiting for the thread to go, so that a hook running during that wait shows
        // up as a difference.
        int nHooks = thread.m_nHooks;
        EXPECT_TRUE(TaskGoneSoon(thread.m_tid)) << "the worker's thread is still there";
        EXPECT_EQ(thread.m_nHooks, nHooks) << "a hook ran after the cancel returned";
        EXPECT_FALSE(thread.IsRuning());
    }
};

TEST_F(DownLoadCancel, AStalledBodyIsCancelledPromptlyAndLeavesNoTemporaryFile) {
    HttpReply stall = HttpReply::Generated(1000000);
    stall.stallAfter = 300000;
    m_server.Serve("/stall", stall);
    Request("/stall");
    CProbedDownLoadThread thread;
    ASSERT_TRUE(StartAndWaitFor(thread, DownLoadStatus_Transferring));
    // The threshold lies 10000 bytes below stallAfter, so the wait does not demand that each byte
    // sent before the stall is already in the file.
    ASSERT_TRUE(WaitUntil([&] { return FileSizeOrMinusOne(Temp()) >= 290000; }))
        << "the temporary file holds " << FileSizeOrMinusOne(Temp()) << " bytes";

    EXPECT_TRUE(CancelWithin(thread, 20s));
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_FALSE(fs::exists(Target()));
    ExpectNoHookRunsAgain(thread);
}

TEST_F(DownLoadCancel, AServerThatNeverAnswersIsCancelledPromptly) {
    HttpReply silent;
    silent.neverAnswer = true;
    m_server.Serve("/silent", silent);
    Request("/silent");
    CProbedDownLoadThread thread;
    ASSERT_TRUE(StartAndWaitFor(thread, DownLoadStatus_Connecting));
    // The status alone does not show that the request arrived, so the cancel waits until the
    // server has counted it.
    ASSERT_TRUE(WaitUntil([&] { return m_server.Requests("/silent") > 0; }));
    EXPECT_TRUE(CancelWithin(thread, 20s));
    EXPECT_FALSE(fs::exists(Temp()));
    ExpectNoHookRunsAgain(thread);
}

TEST_F(DownLoadCancel, SnapshotsFromAnotherThreadDuringATransferSeeAnOrderlyProgress) {
    const uint64_t size = 24ull << 20;
    m_server.Serve("/big", HttpReply::Generated(size));
    Request("/big");
    CProbedDownLoadThread thread;
    thread.m_pDownLoadRequest = &m_request;

    std::atomic<bool> bDone { false };
    // Filled by the observer alone and read after the join, so it needs no lock; bDone is atomic
    // because both threads use it.
    std::vector<tagDownLoadStatus> seen;
    std::thread observer([&] {
        while (!bDone) {
            // The preset text is looked for again below: finding it shows that a snapshot leaves
            // the text alone during the transfer.
            seen.push_back(Snapshot(thread, "moving"));
            std::this_thread::sleep_for(1ms);
        }
    });
    // The observer is joined before any assertion can leave the test.
    bool bStarted = thread.StartThead();
    bool bEnded = bStarted && thread.WaitForEnd(120000);
    bDone = true;
    // Destroying a std::thread that is still joinable ends the process, and a failed ASSERT
    // returns from the test at once.
    observer.join();
    ASSERT_TRUE(bStarted);
    ASSERT_TRUE(bEnded);

    WORD wLast = 0;
    int32_t nLast = DownLoadStatus_Idle;
    for (const tagDownLoadStatus& status : seen) {
        EXPECT_LE(status.wProgress, 100);
        // The status values are compared as an ascending order: a snapshot may miss a state, but
        // none may go back.
        EXPECT_GE(status.nStatus, nLast);
        // Progress is compared among transferring snapshots only; in other states just the limit
        // of 100 applies.
        if (status.nStatus == DownLoadStatus_Transferring) {
            EXPECT_GE(status.wProgress, wLast);
            wLast = status.wProgress;
            EXPECT_EQ(std::string(status.szStatusText), "moving");
        }
        nLast = status.nStatus;
    }
    EXPECT_EQ(Snapshot(thread).nStatus, DownLoadStatus_Finished);
    EXPECT_TRUE(FileHoldsPattern(Target(), size));
    thread.TerminateThread(INFINITE);
    thread.CloseDownLoad();
}
}  // namespace
