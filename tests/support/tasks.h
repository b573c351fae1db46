// The threads of this process as the kernel lists them (/proc/self/task), for tests that show
// a thread has ended or is blocked. A joined thread's task may linger for a moment after the
// join, and the test HTTP server starts its threads in the background, so the counts wait
// (with the watchdog of support/wait.h). Any thread may call.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

namespace qeltest {
bool TaskExists(pid_t tid);
// Waits for the task to go.
[[nodiscard]] ::testing::AssertionResult TaskGoneSoon(pid_t tid);
// Whether the task sleeps in the kernel (state S: a wait on a futex, a socket, a timer).
bool TaskSleeps(pid_t tid);
int ThreadCount();
// The count once it has not changed for 100 ms; a count that never settles fails the test.
int SteadyThreadCount();
// Waits for the count to fall to expected; returns the last count.
int ThreadCountSettledTo(int expected);
}  // namespace qeltest
