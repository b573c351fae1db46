/*
 * Checks that a stop token belongs to the thread that installed it, and that a wakeup runs once
 * per registration, whether it was registered before the stop or after it.
 */
#include "win32/stop_token.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
TEST(StopToken, AThreadWithoutATokenIsNeverStopped) {
    EXPECT_EQ(qel::CurrentStopToken(), nullptr);
    EXPECT_FALSE(qel::StopRequested());
    int nWakes = 0;
    { qel::StopWakeup wakeup([&] { ++nWakes; }); }
    EXPECT_EQ(nWakes, 0);
}

TEST(StopToken, AStopWakesEachRegisteredCallOnceAndLateRegistrationsAtOnce) {
    qel::StopToken token;
    std::thread worker([&] {
        qel::ScopedStopToken installed(&token);
        int nEarly = 0;
        int nLate = 0;
        {
            qel::StopWakeup early([&] { ++nEarly; });
            // The join makes the next check certain: the request has returned on the third thread
            // before nEarly is read.
            std::thread([&] { token.RequestStop(); }).join();
            EXPECT_EQ(nEarly, 1);
            EXPECT_TRUE(qel::StopRequested());
            qel::StopWakeup late([&] { ++nLate; });
            EXPECT_EQ(nLate, 1);
        }
        token.RequestStop();  // nothing registered any more
        EXPECT_EQ(nEarly, 1);
        EXPECT_EQ(nLate, 1);
    });
    worker.join();
    EXPECT_EQ(qel::CurrentStopToken(), nullptr);
}
}  // namespace
