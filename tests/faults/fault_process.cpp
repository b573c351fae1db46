/*
 * Follows one child from spawn to reaping. waitpid hands out an exit status only once, so every
 * wait goes through Reap, which stores the result and sets m_reaped. Signals are sent only while
 * that flag is unset, since the system may give a reaped pid to another process.
 */
#include "faults/fault_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "support/spawn.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace qeltest {
FaultProcess::FaultProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& outputStem)
    : m_pid(SpawnChild(argv, environment, outputStem + ".out", outputStem + ".err")), m_outputStem(outputStem) {}

FaultProcess::~FaultProcess() {
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        Reap(0);
    }
}

bool FaultProcess::Reap(int options) {
    int status = 0;
    pid_t done = waitpid(m_pid, &status, options);
    if (done != m_pid) return false;
    m_reaped = true;
    // Only the matching field changes: exit status 1 leaves m_termSignal at 0, and a SIGKILL
    // leaves m_exitCode at -1.
    if (WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) m_termSignal = WTERMSIG(status);
    return true;
}

// WNOHANG makes Reap return at once. Asking may itself reap the child and record its status.
bool FaultProcess::Running() { return m_pid > 0 && !m_reaped && !Reap(WNOHANG); }

bool FaultProcess::WaitForExit(int timeoutMs) {
    if (m_pid <= 0) return false;
    if (WaitUntil([this] { return !Running(); }, Milliseconds(timeoutMs))) return true;
    kill(m_pid, SIGKILL);
    // Option 0 blocks until the killed child is collected.
    Reap(0);
    return false;
}

void FaultProcess::Signal(int signal) {
    if (m_pid > 0 && !m_reaped) kill(m_pid, signal);
}

std::string FaultProcess::Out() const { return ReadFileBytes(m_outputStem + ".out"); }

std::string FaultProcess::Err() const { return ReadFileBytes(m_outputStem + ".err"); }

std::string FaultProcess::LastLine() const {
    std::string out = Out();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out.substr(out.find_last_of('\n') + 1);  // npos + 1 is 0: the whole text
}

}  // namespace qeltest
