// A program run as a child process for fault tests: started with posix_spawn (the test process
// has threads, so it never forks), its output going to files, every wait bounded by a
// watchdog. The owner (one thread) waits for it; a child still running when its object ends
// is killed and reaped, so no test leaves a process behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qeltest {
class FaultProcess {
public:
    // argv[0] is the program's path. environment holds NAME=VALUE entries that are added to
    // this process's environment or replace its entries. Output goes to outputStem + ".out"
    // and ".err".
    FaultProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& outputStem);
    ~FaultProcess();
    FaultProcess(const FaultProcess&) = delete;
    FaultProcess& operator=(const FaultProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Waits for the end and reaps the child; on the watchdog's timeout kills it and answers
    // false.
    bool WaitForExit(int timeoutMs);
    bool Running();
    void Signal(int signal);

    // After WaitForExit: the exit status, or -1 when a signal ended the child.
    int ExitCode() const { return m_exitCode; }
    int TermSignal() const { return m_termSignal; }
    std::string Out() const;
    std::string Err() const;
    // The last non-empty line of the output.
    std::string LastLine() const;

private:
    bool Reap(int options);

    pid_t m_pid { -1 };
    bool m_reaped { false };
    int m_exitCode { -1 };
    int m_termSignal { 0 };
    std::string m_outputStem;
};
}  // namespace qeltest
