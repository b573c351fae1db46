// The progress line's rate and time left, from samples of the file's size.
#include "lobby/TransferMeter.h"

#include <gtest/gtest.h>

namespace {
using lobby::CTransferMeter;
using namespace std::chrono_literals;

TEST(TransferMeter, ShowsTheMovingAverageOfTheLastFiveSeconds) {
    CTransferMeter meter;
    CTransferMeter::Clock::time_point start {};
    // Nothing until half a second has been seen.
    EXPECT_EQ(meter.Figures(1, 0, start), "");
    EXPECT_EQ(meter.Figures(1, 100 * 1024, start + 400ms), "");
    // 1 MiB a second for ten and a half seconds, of a file of 20 MiB.
    std::string shown;
    for (int tenth = 5; tenth <= 105; ++tenth) {
        int64_t bytes = static_cast<int64_t>(tenth) * (1 << 20) / 10;
        shown = meter.Figures(static_cast<int>(bytes * 100 / (20 << 20)), bytes, start + tenth * 100ms);
    }
    EXPECT_EQ(shown, " 1.0 MiB/s 0:10 left");
    // A stall: the average over the last five seconds falls, and the time left grows.
    const int64_t stalledAt = 21 << 19;
    shown = meter.Figures(52, stalledAt, start + 12500ms);
    EXPECT_EQ(shown, " 614.4 KiB/s 0:16 left");
    shown = meter.Figures(52, stalledAt, start + 16s);
    EXPECT_EQ(shown, " 0 B/s --:-- left");
}

TEST(TransferMeter, ChangesAtMostOnceASecondAndStartsAfreshWhenTheFileShrinks) {
    CTransferMeter meter;
    CTransferMeter::Clock::time_point start {};
    meter.Figures(10, 0, start);
    std::string first = meter.Figures(10, 1 << 20, start + 1s);
    EXPECT_EQ(first, " 1.0 MiB/s 0:09 left");
    EXPECT_EQ(meter.Figures(20, 4 << 20, start + 1500ms), first);
    // Started over: the old samples would say a negative rate.
    EXPECT_EQ(meter.Figures(1, 1000, start + 2600ms), "");
    // Unknown outside 1 to 99 percent, and for a file that is not there.
    EXPECT_EQ(meter.Figures(0, 5000, start + 4s), "");
    EXPECT_EQ(meter.Figures(100, 5000, start + 5s), "");
    EXPECT_EQ(meter.Figures(50, -1, start + 6s), "");
}

TEST(TransferMeter, WritesRatesAndTimesAsCurlsMeterDoes) {
    EXPECT_EQ(lobby::RateText(512), "512 B/s");
    EXPECT_EQ(lobby::RateText(1536), "1.5 KiB/s");
    EXPECT_EQ(lobby::RateText(3.5 * (1 << 20)), "3.5 MiB/s");
    EXPECT_EQ(lobby::TimeLeftText(0), "0:00");
    EXPECT_EQ(lobby::TimeLeftText(6.2), "0:07");
    EXPECT_EQ(lobby::TimeLeftText(754), "12:34");
    EXPECT_EQ(lobby::TimeLeftText(3723), "1:02:03");
    EXPECT_EQ(lobby::TimeLeftText(400000), "--:--");
    EXPECT_EQ(lobby::TimeLeftText(-1), "--:--");
}
}  // namespace
