#include "rate_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <utility>

namespace {
using namespace std::chrono_literals;
using Clock = qel::RatePacer::Clock;

// A receiver that hands on pieces as fast as the pacer lets it: over every window of five
// seconds it hands on at most five seconds' worth and the bucket's tenth of a second.
TEST(RatePacer, NoFiveSecondWindowTakesMoreThanItsWorthAndABucket) {
    const struct {
        uint64_t rate;
        size_t piece;
        Clock::duration stallEvery;  // a pause of the network every so often (zero: none)
    } cases[] = {
        {64 * 1024, 1024, Clock::duration::zero()},
        {1 << 20, 16 * 1024, Clock::duration::zero()},
        {1 << 20, 52 * 1024, 3s},  // credit that builds up in a stall never exceeds the bucket
        {10 << 20, 1 << 20, 1s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " B/s in pieces of " + std::to_string(c.piece));
        Clock::time_point now {};
        qel::RatePacer pacer(c.rate, now);
        std::deque<std::pair<Clock::time_point, size_t>> window;
        size_t inWindow = 0;
        size_t most = 0;
        Clock::time_point nextStall = now + c.stallEvery;
        uint64_t total = 0;
        while (now < Clock::time_point {} + 60s) {
            if (c.stallEvery != Clock::duration::zero() && now >= nextStall) {
                now += 2s;
                nextStall = now + c.stallEvery;
            }
            now += pacer.Take(c.piece, now);
            total += c.piece;
            window.emplace_back(now, c.piece);
            inWindow += c.piece;
            while (window.front().first <= now - 5s) {
                inWindow -= window.front().second;
                window.pop_front();
            }
            most = std::max(most, inWindow);
        }
        EXPECT_LE(most, 5 * c.rate + c.rate / 10 + c.piece);
        // And it is no brake beyond the rate: a stall-free minute takes a minute's worth.
        if (c.stallEvery == Clock::duration::zero()) {
            EXPECT_GE(total, 60 * c.rate);
        }
    }
}
}  // namespace
