/*
 * Runs one child program from spawn to reaping. The constructor starts it with its output going to
 * two files, and Wait polls for the end, collects the status and reads both files back. m_pid ties
 * the methods together: it is positive while the child is still to be reaped, and -1 after a
 * failed start or a finished Wait, when a further Wait returns the default result.
 */
#include "support/child_process.h"

#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace qeltest {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& cwd)
    : m_pid(SpawnChild(argv, env, m_capture / "out", m_capture / "err", cwd)) {}

ChildProcess::~ChildProcess() {
    // Wait(0) polls once and kills a child that still runs, so none outlives its object or stays a
    // zombie.
    if (m_pid > 0) Wait(0);
}

void ChildProcess::Signal(int signal) {
    if (m_pid > 0) kill(m_pid, signal);
}

bool ChildProcess::Ended() const {
    if (m_pid <= 0) return true;
    siginfo_t info{};
    // waitid also returns 0 while the child runs; si_pid, zeroed above, tells the two cases apart.
    return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid;
}

std::string ChildProcess::ErrSoFar() const { return ReadFileBytes(m_capture / "err"); }

ChildResult ChildProcess::Wait(int timeoutMs) {
    ChildResult result;
    if (m_pid <= 0) return result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The kernel may reuse a reaped pid, so a later Signal must not reach it.
    m_pid = -1;
    // After a run-out exitCode stays -1, even if the child exited just before the SIGKILL.
    if (WIFEXITED(status) && !result.timedOut) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = ReadFileBytes(m_capture / "out");
    result.err = ReadFileBytes(m_capture / "err");
    return result;
}

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
                     int timeoutMs) {
    ChildProcess child(argv, env, cwd);
    return child.Wait(timeoutMs);
}

}  // namespace qeltest
