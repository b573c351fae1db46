#include "support/tasks.h"

#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace qeltest {
namespace {
void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
}  // namespace

bool TaskExists(pid_t tid) { return std::filesystem::exists("/proc/self/task/" + std::to_string(tid)); }

bool TaskGoneSoon(pid_t tid) {
    for (int i = 0; i < 200 && TaskExists(tid); ++i) Nap();
    return !TaskExists(tid);
}

int ThreadCount() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

int SteadyThreadCount() {
    int count = ThreadCount();
    for (int still = 0; still < 10;) {
        Nap();
        int now = ThreadCount();
        still = now == count ? still + 1 : 0;
        count = now;
    }
    return count;
}

int ThreadCountSettledTo(int expected) {
    int count = ThreadCount();
    for (int i = 0; i < 300 && count > expected; ++i) {
        Nap();
        count = ThreadCount();
    }
    return count;
}
}  // namespace qeltest
