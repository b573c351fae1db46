/*
 * Answers questions about this process's threads by reading /proc/self/task, where each thread has
 * a directory named after its id. TaskExists, TaskSleeps and ThreadCount take a single look; the
 * other functions repeat such a look through the wait helpers until it settles.
 */
#include "support/tasks.h"

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/wait.h"

namespace qeltest {
namespace {
std::string TaskPath(pid_t tid) { return "/proc/self/task/" + std::to_string(tid); }
}  // namespace

bool TaskExists(pid_t tid) { return std::filesystem::exists(TaskPath(tid)); }

::testing::AssertionResult TaskGoneSoon(pid_t tid) {
    ::testing::AssertionResult gone = WaitUntil([tid] { return !TaskExists(tid); });
    if (!gone) gone << "; thread " << tid << " is still there";
    return gone;
}

bool TaskSleeps(pid_t tid) {
    std::ifstream stat(TaskPath(tid) + "/stat");
    std::stringstream text;
    text << stat.rdbuf();
    // "tid (name) S ...": the name may hold spaces and parentheses, the state follows the last ')'.
    std::string line = text.str();
    size_t end = line.rfind(')');
    // In "7 (a) b) S 1" the last ')' is at index 7 and the state at 9. A task that has gone gives
    // empty text, hence false.
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

int ThreadCount() {
    // Each entry whose name does not begin with a dot adds 1, which leaves out "." and "..".
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

int SteadyThreadCount() {
    uint64_t count = 0;
    ::testing::AssertionResult steady = WaitUntilSteady(
        [] { return static_cast<uint64_t>(ThreadCount()); }, Milliseconds(100), &count);
    // ADD_FAILURE marks the test as failed but lets it go on, so a count is still returned.
    if (!steady) ADD_FAILURE() << "the thread count did not settle: " << steady.message();
    return static_cast<int>(count);
}

int ThreadCountSettledTo(int expected) {
    // The lambda overwrites this on each poll, so the last reading is returned even after a
    // run-out.
    int count = ThreadCount();
    (void)WaitUntil([&] { return (count = ThreadCount()) <= expected; });  // the caller compares the count
    return count;
}
}  // namespace qeltest
