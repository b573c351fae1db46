#include "faults/fault_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "support/temp_dir.h"
#include "support/wait.h"

extern char** environ;

namespace qeltest {
namespace {
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& overriding : overrides) replaced = replaced || overriding.rfind(name, 0) == 0;
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
}  // namespace

FaultProcess::FaultProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& outputStem)
    : m_outputStem(outputStem) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> envPointers = Pointers(env);
    std::string out = outputStem + ".out", err = outputStem + ".err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts with default signal dispositions and nothing blocked, whatever the
    // test process has set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argPointers.data(), envPointers.data()) == 0)
        m_pid = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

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
    if (WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) m_termSignal = WTERMSIG(status);
    return true;
}

bool FaultProcess::Running() { return m_pid > 0 && !m_reaped && !Reap(WNOHANG); }

bool FaultProcess::WaitForExit(int timeoutMs) {
    if (m_pid <= 0) return false;
    if (WaitUntil([this] { return !Running(); }, Milliseconds(timeoutMs))) return true;
    kill(m_pid, SIGKILL);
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
