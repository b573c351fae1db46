// The calling thread's message loop as a lobby runs it (pre-translation, then dispatch), for
// window tests. PumpUntil pumps until a condition holds; PumpPastMark until everything posted
// so far has been handled and painted. Both have a watchdog, and their results must be
// checked (ASSERT_TRUE(PumpUntil(...))): a run-out says so in the failure. PumpFor pumps for
// a fixed time, for timers that must, or must not, fire within it. Call on the thread whose
// windows are tested.
#pragma once

#include <functional>

#include "support/wait.h"

namespace qeltest {
// Pumps until done() holds; fails when watchdog passes first, or when WM_QUIT comes before
// done() holds (the quit is left in the queue for the thread's own loop).
[[nodiscard]] ::testing::AssertionResult PumpUntil(const std::function<bool()>& done,
                                                   Milliseconds watchdog = kWatchdog);

// Posts a mark to the thread's queue, behind whatever is already there (injected input
// included), and pumps until the mark comes out, then until no window waits to be painted:
// what was posted before the mark has been handled, what that posted at the front of the
// queue too (the WM_CHAR of a key), and every window is painted. Timers may still be due.
[[nodiscard]] ::testing::AssertionResult PumpPastMark(Milliseconds watchdog = kWatchdog);

// Pumps for time, whatever happens.
void PumpFor(Milliseconds time);
}  // namespace qeltest
