// The worker streams: the body goes to the temporary file as it comes, and memory does not
// grow with it.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <chrono>
#include <thread>

#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
using namespace std::chrono_literals;

class DownLoadStreaming : public DownLoadTest {};

// A sanitizer's shadow memory and its quarantine of freed blocks count as resident memory:
// there the growth says nothing about the worker.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryIsMeaningful = false;
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif

TEST_F(DownLoadStreaming, TwoHundredMebibytesAreOnDiskDuringAStallAndMemoryStaysFlat) {
    const uint64_t MiB = 1ull << 20;
    HttpReply reply = HttpReply::Generated(300 * MiB);
    reply.stallAfter = 200 * MiB;
    m_server.Serve("/stream", reply);
    Request("/stream");

    long baseKiB = ResidentKiB();
    CProbedDownLoadThread thread;
    thread.m_pDownLoadRequest = &m_request;
    ASSERT_TRUE(thread.StartThead());
    auto deadline = std::chrono::steady_clock::now() + 300s;
    while (FileSizeOrMinusOne(Temp()) < static_cast<long long>(199 * MiB) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GE(FileSizeOrMinusOne(Temp()), static_cast<long long>(199 * MiB));
    EXPECT_EQ(m_server.BytesSent("/stream"), 200 * MiB);
    long grownKiB = ResidentKiB() - baseKiB;
    if (kResidentMemoryIsMeaningful) {
        EXPECT_LT(grownKiB, 16 * 1024) << "resident memory grew by " << grownKiB << " KiB";
    }
    RecordProperty("resident_growth_kib", static_cast<int>(grownKiB));

    thread.TerminateThread(INFINITE);
    thread.CloseDownLoad();
    EXPECT_EQ(FileSizeOrMinusOne(Temp()), -1);
}

bool HasFreeSpace(const std::string& path, uint64_t bytes) {
    struct statvfs info {};
    return statvfs(path.c_str(), &info) == 0 && static_cast<uint64_t>(info.f_bavail) * info.f_frsize > bytes;
}

TEST_F(DownLoadStreaming, AFileOfFourGibibytesOrMoreDownloadsWhole) {
    const uint64_t size = (4ull << 30) + 4097;
    if (!HasFreeSpace(m_dir.path().string(), size + (1ull << 30))) {
        GTEST_SKIP() << "not enough free space for a file of " << size << " bytes";
    }
    m_server.Serve("/huge", HttpReply::Generated(size));
    Request("/huge");
    CProbedDownLoadThread thread;
    thread.m_pDownLoadRequest = &m_request;
    ASSERT_TRUE(thread.StartThead());
    WORD wHighest = 0;
    while (!thread.WaitForEnd(100)) {
        tagDownLoadStatus status = Snapshot(thread);
        EXPECT_LE(status.wProgress, 100);
        wHighest = std::max(wHighest, status.wProgress);
    }
    EXPECT_GE(wHighest, 90);
    EXPECT_EQ(Snapshot(thread).nStatus, DownLoadStatus_Finished);
    EXPECT_EQ(FileSizeOrMinusOne(Target()), static_cast<long long>(size));
    EXPECT_TRUE(FileHoldsPattern(Target(), size));
    thread.TerminateThread(INFINITE);
    thread.CloseDownLoad();
}
}  // namespace
