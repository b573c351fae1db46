// The status snapshot for each status and for the counters behind the percent.
#include <gtest/gtest.h>

#include <cstring>

#include "transfer/download_probe.h"

namespace {
using namespace qeltest;

// Puts a worker that is never started into a chosen state with SetCounters, takes a snapshot over
// a preset text, and compares status, percent and text with a table. The preset tells a text the
// worker wrote from one it left alone. The first test skips SetCounters and so sees the state a
// new worker starts in.
TEST(DownLoadStatus, BeforeTheFirstStepSaysConnecting) {
    CProbedDownLoadThread thread;
    tagDownLoadStatus status = Snapshot(thread, "whatever was there");
    EXPECT_EQ(status.nStatus, DownLoadStatus_Idle);
    EXPECT_EQ(status.wProgress, 0);
    EXPECT_EQ(std::string(status.szStatusText), kTextConnecting);
    EXPECT_EQ(thread.GetDownLoadResult(), DownLoadResult_None);
}

struct ProgressCase {
    ULONGLONG received;
    ULONGLONG total;
    WORD percent;
};

TEST(DownLoadStatus, ThePercentIsRoundedDownAndStaysWithinRange) {
    const ULONGLONG GiB = 1ull << 30;
    const ProgressCase cases[] = {
        { 1, 3, 33 },
        { 50000000, 100000000, 50 },
        { 0, 1000, 0 },
        { 999, 1000, 99 },
        { 1000, 1000, 100 },
        { 5, 0, 0 },                      // nothing announced: no division by zero
        { 4 * GiB + 1, 5 * GiB, 80 },     // beyond 32 bits
        { 5 * GiB, 6 * GiB, 83 },
        { 6 * GiB, 6 * GiB, 100 },
        { 7 * GiB, 6 * GiB, 100 },        // more than announced never reads above 100
    };
    CProbedDownLoadThread thread;
    for (const ProgressCase& c : cases) {
        thread.SetCounters(DownLoadStatus_Transferring, c.received, c.total);
        // During a transfer the snapshot fills in the numbers but not the text, so the preset has
        // to come back unchanged. The percent drops its fraction: 999 of 1000 is 99.9 and reads
        // 99.
        tagDownLoadStatus status = Snapshot(thread, "as the caller left it");
        EXPECT_EQ(status.wProgress, c.percent) << c.received << " of " << c.total;
        EXPECT_EQ(status.nStatus, DownLoadStatus_Transferring);
        EXPECT_EQ(std::string(status.szStatusText), "as the caller left it");
    }
}

TEST(DownLoadStatus, EachStatusHasItsText) {
    CProbedDownLoadThread thread;
    const struct {
        int32_t nStatus;
        WORD percent;
        std::string text;
    } cases[] = {
        { DownLoadStatus_Connecting, 0, kTextConnecting },
        { DownLoadStatus_Finished, 100, kTextFinished },
        { DownLoadStatus_Failed, 0, kTextFailed },
    };
    for (const auto& c : cases) {
        // 10 of 20 would be 50 percent; the table expects 0 or 100, so in these states the percent
        // follows the status and not the counters.
        thread.SetCounters(c.nStatus, 10, 20);
        tagDownLoadStatus status = Snapshot(thread, "preset");
        EXPECT_EQ(status.nStatus, c.nStatus);
        EXPECT_EQ(status.wProgress, c.percent);
        EXPECT_EQ(std::string(status.szStatusText), c.text);
    }
}

TEST(DownLoadStatus, AStatusOutOfRangeGivesAnAllZeroSnapshot) {
    CProbedDownLoadThread thread;
    for (int32_t nStatus : { 5, -1, 1000 }) {
        thread.SetCounters(nStatus, 1, 2);
        tagDownLoadStatus status = Snapshot(thread, "preset");
        tagDownLoadStatus zero {};
        // The comparison covers the whole structure, so a piece of the preset left behind the
        // text's terminator would fail it too.
        EXPECT_EQ(std::memcmp(&status, &zero, sizeof(status)), 0) << nStatus;
    }
}
}  // namespace
