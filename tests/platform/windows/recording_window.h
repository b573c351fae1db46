// A top-level test window that records the timer, command, input and WM_APP messages it
// gets, in one log for the thread (Log()); with the shared message loop for tests. Use on the
// thread that runs the tests.
#pragma once

#include <vector>

#include "afx/afx.h"
#include "support/message_pump.h"

namespace qeltest {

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
