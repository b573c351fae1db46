// A program run as a child for tests, started with posix_spawnp (found on PATH; safe in a test process that
// already runs threads): its arguments, extra environment variables, a working directory; its
// stdout and stderr captured in files of a temporary directory. Wait has a watchdog: a child
// that outlives it is killed and the result says so. One thread uses an object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qeltest {

struct ChildResult {
    int exitCode { -1 };   // -1 when the child did not exit by itself
    int signal { 0 };      // the signal that ended it, if any
    bool timedOut { false };
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    // env: "NAME=VALUE" entries added to (or replacing those of) this process's environment.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                 const std::string& cwd = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Whether the child has ended (it is left for Wait to collect).
    bool Ended() const;
    void Signal(int signal);
    // What the child has written to stderr so far.
    std::string ErrSoFar() const;
    ChildResult Wait(int timeoutMs);

private:
    TempDir m_capture;
    pid_t m_pid { -1 };
};

// Starts, waits and returns the result in one call.
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                     const std::string& cwd = "", int timeoutMs = 60000);

}  // namespace qeltest
