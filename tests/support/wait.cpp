/*
 * Both waits poll on the calling thread with a one-millisecond sleep between looks, and measure
 * time on the steady clock, so a change of the system time can neither stretch nor cut a wait.
 */
#include "support/wait.h"

#include <thread>

namespace qeltest {
namespace {
using Clock = std::chrono::steady_clock;

void Nap() { std::this_thread::sleep_for(Milliseconds(1)); }
}  // namespace

::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, Milliseconds watchdog) {
    const auto deadline = Clock::now() + watchdog;
    // The condition is tested before the deadline, so it is called at least once and one that
    // already holds passes even with a watchdog of zero.
    while (!condition()) {
        if (Clock::now() > deadline) {
            return ::testing::AssertionFailure()
                   << "watchdog: the condition did not hold within " << watchdog.count() << " ms";
        }
        Nap();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitUntilSteady(const std::function<uint64_t()>& value, Milliseconds steadyFor,
                                           uint64_t* last, Milliseconds watchdog) {
    const auto deadline = Clock::now() + watchdog;
    uint64_t seen = value();
    auto since = Clock::now();
    while (Clock::now() - since < steadyFor) {
        if (Clock::now() > deadline) {
            if (last) *last = seen;
            return ::testing::AssertionFailure() << "watchdog: the value (last " << seen << ") still changed after "
                                                 << watchdog.count() << " ms";
        }
        Nap();
        uint64_t now = value();
        // A change in either direction restarts the steady period; the watchdog's deadline stays
        // where it was.
        if (now != seen) {
            seen = now;
            since = Clock::now();
        }
    }
    if (last) *last = seen;
    return ::testing::AssertionSuccess();
}
}  // namespace qeltest
