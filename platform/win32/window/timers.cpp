// SetTimer and KillTimer on the calling thread's queue.
#include "win32/timers.h"

#include <algorithm>

#include "win32/errors.h"
#include "thread_queue.h"
#include "win32/window_core.h"
#include "window_state.h"

using namespace qel::wm;

// Keeps the calling thread's timers as a list in its ThreadQueue, guarded by that queue's mutex. A
// timer is known by its window and id together, so SetTimer on an existing pair replaces that
// entry, and KillTimer must be given the same pair or it fails.
UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (hWnd && !FindOwn(hWnd)) {
        if (IsWindow(hWnd)) SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    UINT interval = std::clamp(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    ThreadQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    UINT_PTR id = nIDEvent;
    if (!hWnd) {
        bool known = std::any_of(queue.timers.begin(), queue.timers.end(),
                                 [id](const Timer& t) { return !t.hwnd && t.id == id; });
        // Without a window, the caller's id counts only if such a timer is already running. With
        // nextThreadTimerId at 4, an id of 9 yields timer 5, unless a windowless timer 9 exists,
        // which is then restarted.
        if (id == 0 || !known) id = ++queue.nextThreadTimerId;
    }
    Timer timer{hWnd, id, interval, lpTimerFunc, Clock::now() + std::chrono::milliseconds(interval)};
    for (auto& existing : queue.timers) {
        if (existing.hwnd == hWnd && existing.id == id) {
            existing = timer;  // restarted: the new interval counts from now
            return hWnd ? (id ? id : 1) : id;
        }
    }
    queue.timers.push_back(timer);
    queue.changed.notify_all();
    return hWnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    ThreadQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    auto removed = std::erase_if(queue.timers, [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    if (removed == 0) return qel::FailWith(ERROR_INVALID_PARAMETER);
    return TRUE;
}
