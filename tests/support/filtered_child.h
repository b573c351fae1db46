// Runs one case's checks in a forked child under a system-call filter, so that the filter and
// whatever process-wide state the checks leave behind bind the child alone; the parent fails
// the case when the child does, hangs past its alarm, or cannot set the filter. Header-only.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qeltest {
// filter: sets the child's filter, false when it cannot (null: no filter).
inline void ExpectChildPasses(const std::string& name, unsigned alarmSeconds, const std::function<bool()>& filter,
                              const std::function<void()>& checks) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0) << name;
    if (child == 0) {
        ::alarm(alarmSeconds);  // checks that hang end the child, and the case fails
        if (filter && !filter()) ::_exit(3);
        checks();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child) << name;
    ASSERT_TRUE(WIFEXITED(status)) << name << ": ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 3) << name << ": the filter could not be set";
    EXPECT_EQ(WEXITSTATUS(status), 0) << name;
}
}  // namespace qeltest
