// The threads of this process as the kernel lists them (/proc/self/task), for tests that show
// a thread has ended. A joined thread's task may linger for a moment after the join, and the
// test HTTP server starts its threads in the background, so the counts wait.
#pragma once

#include <sys/types.h>

namespace qeltest {
bool TaskExists(pid_t tid);
// Waits up to two seconds for the task to go.
bool TaskGoneSoon(pid_t tid);
int ThreadCount();
// The count once it has not changed for 100 ms.
int SteadyThreadCount();
// Waits up to three seconds for the count to fall to expected; returns the last count.
int ThreadCountSettledTo(int expected);
}  // namespace qeltest
