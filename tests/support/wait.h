// Bounded waits for tests: poll a condition until it holds, with a watchdog. A wait that runs
// out fails with a message that says so; the result must be checked, as in
// ASSERT_TRUE(WaitUntil(...)), and a caller that drops it does not compile cleanly. Any thread
// may wait; the condition is called on the waiting thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

namespace qeltest {
using Milliseconds = std::chrono::milliseconds;

// Far above what any wait of the suite needs, sanitizers included: it only ends a test that
// would otherwise hang.
inline constexpr Milliseconds kWatchdog { 20000 };

// Polls condition every millisecond until it holds; fails when watchdog passes first.
[[nodiscard]] ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                                   Milliseconds watchdog = kWatchdog);

// Polls value until it has stayed the same for steadyFor (a counter that has stopped
// growing); fails when it is still changing after watchdog. The last value goes to *last.
[[nodiscard]] ::testing::AssertionResult WaitUntilSteady(const std::function<uint64_t()>& value,
                                                         Milliseconds steadyFor, uint64_t* last = nullptr,
                                                         Milliseconds watchdog = kWatchdog);
}  // namespace qeltest
