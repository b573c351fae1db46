// Posting, sending, retrieving and dispatching messages.
#include "win32/messages.h"

#include "win32/errors.h"
#include "win32/input.h"
#include "thread_queue.h"
#include "win32/time.h"
#include "win32/window_core.h"
#include "window_state.h"

namespace qel::wm {
// Moves messages from senders to window procedures through one queue per thread. PostMessageA and
// PostThreadMessageA append and return at once, while SendMessageA calls the procedure directly on
// the window's own thread or hands the message to the other thread and sleeps until it is
// answered. GetMessageA, PeekMessageA and WaitMessage share Fetch, which looks at sent, posted,
// quit, paint and timer work in that order, and the first and last of them sleep in WaitForWork
// between passes. DispatchMessageA then calls the timer callback or the window procedure.
HWND NextWindowToPaint(DWORD threadId, HWND filter);
void NoteInputRetrieved(const MSG& msg);
void RetargetMouse(MSG& msg);
}  // namespace qel::wm

using namespace qel::wm;

namespace {

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(UINT message, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

// A null filter takes everything, and -1 takes only messages that belong to no window, such as
// those from PostThreadMessageA. A window handle also takes messages for the windows inside it.
bool MatchesWindow(HWND messageWindow, HWND filter) {
    if (filter == nullptr) return true;
    if (filter == reinterpret_cast<HWND>(intptr_t{-1})) return messageWindow == nullptr;
    return messageWindow == filter || IsChild(filter, messageWindow);
}

// Posted messages are stamped when they are queued; quit, paint and timer messages have no queue
// entry and are stamped when they are fetched.
MSG Stamp(MSG msg) {
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    return msg;
}

bool TakePosted(ThreadQueue& queue, LPMSG out, HWND filter, UINT min, UINT max, bool remove) {
    std::lock_guard lock(queue.mutex);
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!InRange(it->message, min, max) || !MatchesWindow(it->hwnd, filter)) continue;
        *out = *it;
        // The message is copied out first because erasing ends the iterator's validity. When only
        // peeking, the entry stays in the queue and just the caller's copy is retargeted.
        if (remove) queue.posted.erase(it);
        if (out->message >= WM_MOUSEFIRST && out->message <= WM_MOUSELAST) RetargetMouse(*out);
        return true;
    }
    // Quit is a flag and not a queued message, so it comes after the posted messages that match
    // the filter, even those posted after PostQuitMessage.
    if (queue.quit && InRange(WM_QUIT, min, max)) {
        *out = Stamp(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, {}});
        if (remove) queue.quit = false;
        return true;
    }
    return false;
}

// WM_PAINT is made up here for as long as a window has an update area; nothing is removed. A
// procedure that neither calls BeginPaint nor validates gets it again on the next fetch, and
// timers, which come later in Fetch, have to wait.
bool TakePaint(ThreadQueue& queue, LPMSG out, HWND filter, UINT min, UINT max) {
    if (!InRange(WM_PAINT, min, max)) return false;
    HWND hwnd = NextWindowToPaint(queue.threadId, filter);
    if (!hwnd) return false;
    *out = Stamp(MSG{hwnd, WM_PAINT, 0, 0, 0, {}});
    return true;
}

bool TakeTimer(ThreadQueue& queue, LPMSG out, HWND filter, UINT min, UINT max, bool remove) {
    if (!InRange(WM_TIMER, min, max)) return false;
    std::lock_guard lock(queue.mutex);
    auto now = Clock::now();
    for (auto& timer : queue.timers) {
        if (timer.due > now || !MatchesWindow(timer.hwnd, filter)) continue;
        *out = Stamp(MSG{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), 0, {}});
        // The next tick counts from now and not from the missed due time, so late ticks merge into
        // one: with an interval of 100 ms, a timer due at 0 and fetched at 350 fires once and is
        // next due at 450.
        if (remove) timer.due = now + std::chrono::milliseconds(timer.interval);
        return true;
    }
    return false;
}

// Sleeps until something is posted, sent or quit is set, or until the earliest timer is due. It
// delivers nothing itself; the caller fetches again afterwards.
void WaitForWork(ThreadQueue& queue) {
    std::unique_lock lock(queue.mutex);
    auto ready = [&queue] { return !queue.posted.empty() || !queue.sent.empty() || queue.quit; };
    if (ready()) return;
    Clock::time_point next = Clock::time_point::max();
    for (const auto& timer : queue.timers) next = std::min(next, timer.due);
    // Without timers there is no deadline, so only a notification ends the wait.
    if (next == Clock::time_point::max()) {
        queue.changed.wait(lock, ready);
    } else {
        queue.changed.wait_until(lock, next, ready);
    }
}

// One pass over the sources in Win32's order; false when none has a message.
bool Fetch(ThreadQueue& queue, LPMSG out, HWND filter, UINT min, UINT max, bool remove) {
    // Must run without the queue's mutex held: the window procedures called here may post to this
    // same queue, which takes that mutex.
    HandleSentMessages(queue);
    if (TakePosted(queue, out, filter, min, max, remove)) return true;
    if (TakePaint(queue, out, filter, min, max)) return true;
    return TakeTimer(queue, out, filter, min, max, remove);
}

bool BadFilter(HWND filter) {
    if (filter == nullptr || filter == reinterpret_cast<HWND>(intptr_t{-1})) return false;
    return FindOwn(filter) == nullptr;
}

void Delivered(ThreadQueue& queue, const MSG& msg, bool removed) {
    {
        // The time is stored for GetMessageTime on a peek too, but only a removed message is noted
        // as retrieved input.
        std::lock_guard lock(queue.mutex);
        queue.lastMessageTime = msg.time;
    }
    if (removed) NoteInputRetrieved(msg);
}

}  // namespace

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr) return PostThreadMessageA(CurrentThreadId(), Msg, wParam, lParam);
    auto queue = QueueOfWindow(hWnd);
    if (!queue) return qel::FailWith(ERROR_INVALID_WINDOW_HANDLE);
    Post(*queue, Stamp(MSG{hWnd, Msg, wParam, lParam, 0, {}}));
    return TRUE;
}

// The calling thread's queue is made if it is missing, but another thread must already have made
// its own, or the post fails. The message box uses this call to wake its modal loop with WM_NULL.
BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto queue = QueueOf(idThread);
    if (!queue) return qel::FailWith(ERROR_INVALID_PARAMETER);
    Post(*queue, Stamp(MSG{nullptr, Msg, wParam, lParam, 0, {}}));
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    DWORD threadId = 0;
    {
        auto lock = Lock();
        Window* window = Find(hWnd);
        if (!window) return 0;
        threadId = window->threadId;
    }
    // The window lock is released by now, so the procedure does not run under it.
    if (threadId == CurrentThreadId()) return CallProc(hWnd, Msg, wParam, lParam);
    auto queue = QueueOf(threadId);
    if (!queue) return 0;
    auto sent = std::make_shared<SentMessage>();
    sent->msg = MSG{hWnd, Msg, wParam, lParam, GetTickCount(), {}};
    {
        std::lock_guard lock(queue->mutex);
        queue->sent.push_back(sent);
        queue->changed.notify_all();
    }
    std::unique_lock lock(sent->mutex);
    // The answer comes when the receiving thread next fetches and runs HandleSentMessages. If its
    // queue is dropped with the message still pending, ReleaseSenders sets done and the result
    // stays 0.
    sent->doneChanged.wait(lock, [&sent] { return sent->done; });
    return sent->result;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    // The -1 is nonzero, so a loop that only tests for zero would take it for a message;
    // RunModalLoop checks for it separately.
    if (!lpMsg || BadFilter(hWnd)) return -1;
    ThreadQueue& queue = CurrentQueue();
    while (!Fetch(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) WaitForWork(queue);
    Delivered(queue, *lpMsg, true);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg || BadFilter(hWnd)) return FALSE;
    ThreadQueue& queue = CurrentQueue();
    bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    if (!Fetch(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return FALSE;
    Delivered(queue, *lpMsg, remove);
    return TRUE;
}

BOOL WINAPI WaitMessage(void) {
    ThreadQueue& queue = CurrentQueue();
    MSG msg;
    while (!Fetch(queue, &msg, nullptr, 0, 0, false)) WaitForWork(queue);
    return TRUE;
}

// Character keys give WM_CHAR right behind their WM_KEYDOWN.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
    UINT vk = static_cast<UINT>(lpMsg->wParam);
    int ch = 0;
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE) {
        ch = vk == VK_SPACE ? ' ' : static_cast<int>(vk);
    } else if (vk >= 'A' && vk <= 'Z') {
        // Letters give lower case whatever the Shift state: key code 0x41 gives 'a', 0x61.
        ch = static_cast<int>(vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9') {
        ch = static_cast<int>(vk);
    }
    if (ch == 0) return FALSE;
    // Goes to the front so that the character is fetched before keys already queued behind this
    // one, and keeps the key's own time and position.
    Post(CurrentQueue(), MSG{lpMsg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), lpMsg->lParam, lpMsg->time, lpMsg->pt},
         true);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    // A timer with a callback carries it in lParam, put there by TakeTimer, and bypasses the
    // window procedure.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    // Thread messages have no procedure to go to, and a window may be gone between fetch and
    // dispatch.
    if (lpMsg->hwnd == nullptr || !FindOwn(lpMsg->hwnd)) return 0;
    return CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// A second call before the quit is fetched replaces the exit code; still only one WM_QUIT is
// delivered.
void WINAPI PostQuitMessage(int nExitCode) {
    ThreadQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    queue.quit = true;
    queue.quitCode = nExitCode;
    queue.changed.notify_all();
}

DWORD WINAPI GetMessageTime(void) {
    ThreadQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    return queue.lastMessageTime;
}

// QS_POSTMESSAGE-like answer: nonzero when something is posted or sent.
DWORD WINAPI GetQueueStatus(UINT) {
    ThreadQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    // A pending quit, a window to paint or a due timer does not count here.
    return (queue.posted.empty() && queue.sent.empty()) ? 0u : 0x0008u;
}
