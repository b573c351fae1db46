// What the desktop tests share: whether they run under Xvfb (ctest starts them through
// xvfb_session.sh with QEL_DISPLAY=desktop; anywhere else they skip), running the X tools (xdotool,
// ImageMagick's import, xprop) as helper programs with a watchdog, the screen as a surface,
// and the native windows of this process that the X server shows.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/wait.h"
#include "win32/gdi_surface.h"
#include "win32/types.h"

namespace qeltest {

// Empty when the desktop tests can run here; else why not, for GTEST_SKIP.
std::string WhyNoDesktop();

struct ToolResult {
    int exitCode{-1};  // -1: could not start, or killed by the watchdog
    std::string output;
};
// Runs a program found on PATH with the given arguments, standard output (and standard error
// with withErrors) captured; the watchdog kills it after timeoutMs.
ToolResult RunTool(const std::vector<std::string>& command, int timeoutMs = 10000, bool withErrors = false);

// The whole screen, as `import -window root` takes it; empty when that failed.
qel::Surface Screenshot();

struct NativeWindowInfo {
    std::string id;
    RECT bounds{};
};
// The mapped native windows of a process (by _NET_WM_PID; 0: this one), with their screen
// rectangles.
std::vector<NativeWindowInfo> VisibleNativeWindows(int pid = 0);
// The mapped native window of this process whose rectangle is bounds, if any.
bool FindNativeWindow(const RECT& bounds, NativeWindowInfo& out);

// xdotool's mouse and keys: the real pointer and keyboard of the X server.
bool MovePointer(POINT screen);
bool ClickAt(POINT screen);
bool PressKey(const std::string& keyName);

// Waits, pumping the calling thread's messages, until done holds; a failure names what did
// not happen.
[[nodiscard]] ::testing::AssertionResult PumpUntilOr(const std::function<bool()>& done, const std::string& what,
                                                     Milliseconds watchdog = Milliseconds(10000));

}  // namespace qeltest
