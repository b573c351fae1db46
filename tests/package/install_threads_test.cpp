// The setting QEL_INSTALL_THREADS as text: a whole number from 1 to 64, or nothing.
#include <sched.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "package/InstallThreads.h"

namespace qeltest {
namespace {
using qel::package::InstallThreadsFromText;

// Digits are read as decimal even after a leading zero, so "012" is 12 and not octal 10. A number
// too large for an int gives 0 instead of wrapping into the range.
TEST(InstallThreads, TheSettingIsAWholeNumberWithinItsRangeOrNothing) {
    struct Row {
        const char* text;
        int threads;
    } rows[] = { { "1", 1 }, { "8", 8 }, { "64", 64 }, { "012", 12 }, { nullptr, 0 }, { "", 0 }, { "0", 0 },
                 { "65", 0 }, { "-1", 0 }, { "+4", 0 }, { " 4", 0 }, { "4 ", 0 }, { "4x", 0 }, { "two", 0 },
                 { "99999999999999999999", 0 } };
    for (const Row& row : rows) EXPECT_EQ(InstallThreadsFromText(row.text), row.threads) << (row.text ? row.text : "(unset)");
}

TEST(InstallThreads, UnsetTheProcessorsOfTheProcessAtMostEight) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    unsetenv("QEL_INSTALL_THREADS");
    // Counts the processors in the affinity mask, not those installed: 4 give 4 threads, 16 give
    // 8.
    EXPECT_EQ(qel::package::InstallThreads(), std::min(CPU_COUNT(&set), qel::package::kDefaultMostInstallThreads));
    // Seen by the next call, so the setting must not be cached.
    setenv("QEL_INSTALL_THREADS", "3", 1);
    EXPECT_EQ(qel::package::InstallThreads(), 3);
    unsetenv("QEL_INSTALL_THREADS");
}
}  // namespace
}  // namespace qeltest
