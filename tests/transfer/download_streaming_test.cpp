// The worker streams: the body goes to the temporary file as it comes, and memory does not
// grow with it.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <chrono>

#include "support/sanitizers.h"
#include "support/wait.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
using namespace std::chrono_literals;

class DownLoadStreaming : public DownLoadTest {};

// A sanitizer's shadow memory and its quarantine of freed blocks count as resident memory:
// there the growth says nothing about the worker.
constexpr bool kResidentMemoryIsMeaningful = !kUnderSanitizer;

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
    // The server stalls once it has sent 200 MiB; all but the worker's last, unfilled block
    // then reaches the disk.
    ASSERT_TRUE(WaitUntil([&] { return m_server.BytesSent("/stream") >= 200 * MiB; }, 120s))
        << m_server.BytesSent("/stream") << " bytes sent";
    EXPECT_EQ(m_server.BytesSent("/stream"), 200 * MiB);
    EXPECT_TRUE(WaitUntil([&] { return FileSizeOrMinusOne(Temp()) >= static_cast<long long>(199 * MiB); }))
        << "the temporary file holds " << FileSizeOrMinusOne(Temp()) << " bytes";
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

// Sizes past 32 bits are a matter of the code, not of its threads or its memory: the plain
// build alone runs this long transfer.
TEST_F(DownLoadStreaming, AFileOfFourGibibytesOrMoreDownloadsWhole) {
    if (kUnderSanitizer) {
        GTEST_SKIP() << "the download of 4 GiB runs in the plain build only";
    }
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
    const auto deadline = std::chrono::steady_clock::now() + 240s;
    while (!thread.WaitForEnd(100)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "watchdog: the download did not end within 240 s";
            break;
        }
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
