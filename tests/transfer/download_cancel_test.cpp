// Cancelling a worker the way the window does (TerminateThread, then CloseDownLoad), and
// snapshots taken from another thread while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class DownLoadCancel : public DownLoadTest {
protected:
    // Starts the worker and waits until its snapshot says nStatus.
    void StartAndWaitFor(CProbedDownLoadThread& thread, int32_t nStatus) {
        thread.m_pDownLoadRequest = &m_request;
        ASSERT_TRUE(thread.StartThead());
        for (int i = 0; i < 6000 && Snapshot(thread).nStatus != nStatus; ++i) {
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(Snapshot(thread).nStatus, nStatus);
    }

    // Cancels with a watchdog far above the time it should take; true when it returned.
    bool CancelWithin(CProbedDownLoadThread& thread, std::chrono::seconds limit) {
        auto cancelled = std::async(std::launch::async, [&] {
            thread.TerminateThread(INFINITE);
            thread.CloseDownLoad();
        });
        if (cancelled.wait_for(limit) == std::future_status::ready) {
            return true;
        }
        m_server.ReleaseStalls();  // let the test end
        cancelled.wait();
        return false;
    }

    void ExpectNoHookRunsAgain(CProbedDownLoadThread& thread) {
        pid_t tid = thread.m_tid;
        EXPECT_TRUE(TaskGoneSoon(tid)) << "the worker's thread is still there";
        int nHooks = thread.m_nHooks;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(thread.m_nHooks, nHooks);
        EXPECT_FALSE(thread.IsRuning());
    }
};

TEST_F(DownLoadCancel, AStalledBodyIsCancelledPromptlyAndLeavesNoTemporaryFile) {
    HttpReply stall = HttpReply::Generated(1000000);
    stall.stallAfter = 300000;
    m_server.Serve("/stall", stall);
    Request("/stall");
    CProbedDownLoadThread thread;
    StartAndWaitFor(thread, DownLoadStatus_Transferring);
    while (FileSizeOrMinusOne(Temp()) < 290000) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(fs::exists(Temp()));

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
    StartAndWaitFor(thread, DownLoadStatus_Connecting);
    while (m_server.Requests("/silent") == 0) {
        std::this_thread::sleep_for(5ms);
    }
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
    std::vector<tagDownLoadStatus> seen;
    std::thread observer([&] {
        while (!bDone) {
            seen.push_back(Snapshot(thread, "moving"));
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(120000));
    bDone = true;
    observer.join();

    WORD wLast = 0;
    int32_t nLast = DownLoadStatus_Idle;
    for (const tagDownLoadStatus& status : seen) {
        EXPECT_LE(status.wProgress, 100);
        EXPECT_GE(status.nStatus, nLast);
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
