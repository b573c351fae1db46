// Test helpers: the calling thread's message loop, run until a condition holds or a
// watchdog timer fires (so that a test fails instead of hanging), and a recording window.
#pragma once

#include <functional>
#include <vector>

#include "afx/afx.h"

namespace qeltest {

// Pumps as the framework does (pre-translation, then dispatch) until done() is true or
// timeoutMs have passed; returns done().
inline bool PumpUntil(const std::function<bool()>& done, UINT timeoutMs = 3000) {
    static thread_local bool fired;
    fired = false;
    UINT_PTR watchdog = SetTimer(nullptr, 0, timeoutMs, [](HWND, UINT, UINT_PTR, DWORD) { fired = true; });
    MSG msg;
    while (!done() && !fired) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    KillTimer(nullptr, watchdog);
    return done();
}

// Pumps for a while whatever happens.
inline void PumpFor(UINT ms) {
    PumpUntil([] { return false; }, ms);
}

// A top-level window of a registered class that records the messages it gets.
struct Recorded {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Recorded>& Log() {
    static std::vector<Recorded> log;
    return log;
}

inline LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER || msg == WM_COMMAND || msg == WM_LBUTTONDOWN || msg == WM_KEYDOWN || msg == WM_CHAR ||
        msg == WM_MOUSELEAVE ||
        msg >= WM_APP) {
        Log().push_back(Recorded{hWnd, msg, wParam, lParam});
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

inline const char* RecordingClass() {
    static bool registered = [] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = RecordingProc;
        cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        cls.lpszClassName = "QelTestRecording";
        return RegisterClassA(&cls) != 0;
    }();
    return registered ? "QelTestRecording" : nullptr;
}

inline HWND MakeRecordingWindow(int x, int y, int cx, int cy, DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateWindowExA(0, RecordingClass(), "", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
}

inline size_t CountOf(UINT message, HWND hwnd = nullptr) {
    size_t count = 0;
    for (const auto& r : Log()) count += r.message == message && (!hwnd || r.hwnd == hwnd);
    return count;
}

}  // namespace qeltest
