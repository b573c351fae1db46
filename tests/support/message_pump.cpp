#include "support/message_pump.h"

#include <chrono>

#include <gtest/gtest.h>

#include "afx/winthread.h"
#include "win32/windows.h"

namespace qeltest {
namespace {
bool PumpOne() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "watchdog: the condition did not hold within " << timeoutMs << " ms";
            return false;
        }
        if (!PumpOne()) Sleep(2);
    }
    return true;
}

void PumpFor(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline)
        if (!PumpOne()) Sleep(2);
}
}  // namespace qeltest
