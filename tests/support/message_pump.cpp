/*
 * Drives the calling thread's Windows message queue for a limited time. PumpOne takes a single
 * message and reports its kind; Pump repeats that until a condition holds, a numbered mark comes
 * out, WM_QUIT appears or the deadline passes. PumpPastMark posts the mark itself and ends by
 * draining paint messages, while PumpFor looks only at the clock. Deadlines are tested between
 * messages, so a handler that blocks is not interrupted.
 */
#include "support/message_pump.h"

#include <chrono>
#include <thread>

#include "afx/winthread.h"
#include "win32/windows.h"

namespace qeltest {
namespace {
using Clock = std::chrono::steady_clock;

// A thread message of the pump's own, never dispatched: wParam carries the mark's number.
constexpr UINT kMarkMessage = 0xBFFF;  // the last of WM_APP's range

enum class Pumped { Nothing, Message, Mark, Quit };

Pumped PumpOne(WPARAM mark) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return Pumped::Nothing;
    if (msg.message == WM_QUIT) {
        // PM_REMOVE has taken the quit out of the queue, so it is posted again for the loop that
        // owns the thread.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return Pumped::Quit;
    }
    // A mark left by an earlier PumpPastMark that ran out carries another number and is dropped as
    // an ordinary message. Marks start at 1, so with mark 0 none matches. The hwnd test leaves
    // window messages with the same number to their windows.
    if (msg.hwnd == nullptr && msg.message == kMarkMessage) return msg.wParam == mark ? Pumped::Mark : Pumped::Message;
    if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return Pumped::Message;
}

void Idle() { std::this_thread::sleep_for(Milliseconds(1)); }

// Paints come out of the queue only when nothing is posted, so after a mark: the windows'
// pending paints, until none is left.
::testing::AssertionResult PaintPending(Clock::time_point deadline) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        // A window that does not validate its area gets WM_PAINT again and again, so this loop
        // needs the deadline too.
        if (Clock::now() > deadline)
            return ::testing::AssertionFailure() << "watchdog: window " << msg.hwnd << " kept asking to be painted";
        DispatchMessageA(&msg);
    }
    return ::testing::AssertionSuccess();
}

// Pumps until done() holds or, with a mark, until the mark comes out.
::testing::AssertionResult Pump(const std::function<bool()>& done, WPARAM mark, Milliseconds watchdog) {
    const auto deadline = Clock::now() + watchdog;
    // Tested before the first message, so a condition that already holds succeeds without pumping.
    while (!done()) {
        if (Clock::now() > deadline) {
            return ::testing::AssertionFailure() << "watchdog: "
                                                 << (mark ? "the posted mark did not come out" : "the condition did not hold")
                                                 << " within " << watchdog.count() << " ms of pumping";
        }
        switch (PumpOne(mark)) {
        case Pumped::Nothing: Idle(); break;
        case Pumped::Message: break;
        case Pumped::Mark: return PaintPending(deadline);
        case Pumped::Quit:
            // PeekMessageA also delivers messages sent from other threads, so the condition may
            // have come true during that very call.
            if (done()) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "WM_QUIT came before " << (mark ? "the posted mark" : "the condition held");
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult PumpUntil(const std::function<bool()>& done, Milliseconds watchdog) {
    return Pump(done, 0, watchdog);
}

::testing::AssertionResult PumpPastMark(Milliseconds watchdog) {
    // One counter per thread, as each thread has its own queue.
    static thread_local WPARAM lastMark = 0;
    WPARAM mark = ++lastMark;
    if (!PostThreadMessageA(GetCurrentThreadId(), kMarkMessage, mark, 0)) {
        return ::testing::AssertionFailure() << "the mark could not be posted (error " << GetLastError() << ")";
    }
    return Pump([] { return false; }, mark, watchdog);
}

void PumpFor(Milliseconds time) {
    const auto deadline = Clock::now() + time;
    while (Clock::now() < deadline) {
        Pumped pumped = PumpOne(0);
        // The quit is posted back each time, so without this sleep the loop would spin on it until
        // the time is up.
        if (pumped == Pumped::Nothing || pumped == Pumped::Quit) Idle();
    }
}
}  // namespace qeltest
