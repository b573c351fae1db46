/*
 * Drives the desktop from outside the window code by running command-line tools and reading what
 * they print. RunTool is the base: screenshots, window searches, pointer moves, clicks and key
 * presses each start a child process through it and wait for its end. WhyNoDesktop checks
 * beforehand that the display is the tests' own and that the tools are installed. PumpUntilOr
 * instead works in-process, adding a description to a failed wait.
 */
#include "desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "support/message_pump.h"
#include "support/temp_dir.h"

extern char** environ;

namespace qeltest {
namespace {

// Looks for an executable in each PATH directory in turn; an unset PATH or an empty entry finds
// nothing.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Clamped at zero because poll takes a negative timeout as "wait forever".
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

// An empty result means the tests can run; otherwise it is the reason to skip, naming the first
// tool that was not found.
std::string WhyNoDesktop() {
    const char* underXvfb = std::getenv("QEL_DESKTOP_UNDER_XVFB");
    if (!underXvfb || std::string(underXvfb) != "1")
        return "the desktop tests run only on their own Xvfb (install xvfb and xauth, then ctest starts them there)";
    for (const char* tool : {"xdotool", "import", "xprop"}) {
        if (!OnPath(tool)) return std::string("the desktop tests need ") + tool + " (scripts/setup.sh installs it)";
    }
    return std::string();
}

// Collects the tool's output until the pipe closes or the time is up. The exit code is the tool's
// own only after a normal exit; a timeout or death by a signal gives -1, and a timeout also fails
// the running test.
ToolResult RunTool(const std::vector<std::string>& command, int timeoutMs, bool withErrors) {
    ToolResult result;
    int pipeFds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 lack
    // the flag and survive as its output streams.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    // The spawn call finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never report end of file after the child
    // exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return result;
    }
    // One deadline covers the whole run, so a tool that keeps printing cannot extend it: after 300
    // of 1000 ms, the next poll waits at most 700.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        int ready = poll(&fd, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    // Killing first lets the waitpid below return; that call also reaps the child, so no zombie
    // stays.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    if (timedOut) ADD_FAILURE() << "watchdog: " << command[0] << " did not end within " << timeoutMs << " ms";
    return result;
}

qel::Surface Screenshot() {
    TempDir dir;
    std::string path = dir / "screen.png";
    qel::Surface screen;
    if (RunTool({"import", "-window", "root", path}).exitCode != 0) return screen;
    // A failed load gives back a fresh surface, not whatever the loader left in it.
    if (!qel::LoadSurfacePng(path.c_str(), screen)) screen = qel::Surface{};
    return screen;
}

// A pid of 0 stands for the calling process. The search and each geometry query are separate runs,
// so the list is not a snapshot of one moment; values missing from a reply stay 0.
std::vector<NativeWindowInfo> VisibleNativeWindows(int pid) {
    std::vector<NativeWindowInfo> windows;
    ToolResult ids = RunTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid ? pid : getpid())});
    std::stringstream lines(ids.output);
    for (std::string id; std::getline(lines, id);) {
        ToolResult geometry = RunTool({"xdotool", "getwindowgeometry", "--shell", id});
        int x = 0, y = 0, w = 0, h = 0;
        std::stringstream fields(geometry.output);
        for (std::string field; std::getline(fields, field);) {
            // Each useful line has the form KEY=number. X=10 and WIDTH=640 give a left edge of 10
            // and a right edge of 650, which lies just outside the window.
            auto eq = field.find('=');
            if (eq == std::string::npos) continue;
            std::string key = field.substr(0, eq);
            int value = std::atoi(field.c_str() + eq + 1);
            if (key == "X") x = value;
            if (key == "Y") y = value;
            if (key == "WIDTH") w = value;
            if (key == "HEIGHT") h = value;
        }
        windows.push_back(NativeWindowInfo{id, RECT{x, y, x + w, y + h}});
    }
    return windows;
}

// All four edges must agree exactly, and the first match wins; without one, out is left untouched.
bool FindNativeWindow(const RECT& bounds, NativeWindowInfo& out) {
    for (const auto& window : VisibleNativeWindows()) {
        const RECT& r = window.bounds;
        if (r.left == bounds.left && r.top == bounds.top && r.right == bounds.right && r.bottom == bounds.bottom) {
            out = window;
            return true;
        }
    }
    return false;
}

// One xdotool run moves and clicks: the X server takes its events in order.
bool MovePointer(POINT screen) {
    return RunTool({"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y)}).exitCode == 0;
}

// True says that xdotool exited with 0, not that a window reacted to the click.
bool ClickAt(POINT screen) {
    return RunTool({"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y), "click", "1"})
               .exitCode == 0;
}

bool PressKey(const std::string& keyName) { return RunTool({"xdotool", "key", keyName}).exitCode == 0; }

::testing::AssertionResult PumpUntilOr(const std::function<bool()>& done, const std::string& what,
                                       Milliseconds watchdog) {
    ::testing::AssertionResult held = PumpUntil(done, watchdog);
    // A success passes through unchanged; a failure keeps the pump's own message in brackets after
    // the caller's description.
    if (held) return held;
    return ::testing::AssertionFailure() << what << " (" << held.message() << ")";
}

}  // namespace qeltest
