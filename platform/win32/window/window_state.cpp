// The desktop's shared state, window lookup and the geometry helpers of the window tree.
#include "window_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "win32/errors.h"

namespace qel::wm {

Desktop& TheDesktop() {
    // Never destroyed: windows of other threads may outlive static destruction.
    static Desktop* desktop = new Desktop;
    return *desktop;
}

DWORD CurrentThreadId() {
    // The system call runs once per thread; later calls read the thread's own copy.
    thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

Window* Find(HWND hWnd) {
    auto lock = Lock();
    auto& windows = TheDesktop().windows;
    // A null handle takes the same path as an unknown one, so both set the last error.
    auto it = hWnd ? windows.find(hWnd) : windows.end();
    if (it == windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The map keeps ownership, and the lock taken here ends on return. A caller that needs the
    // record to stay put across several reads must hold Lock() itself; the mutex is recursive, so
    // this nests.
    return it->second.get();
}

Window* FindOwn(HWND hWnd) {
    Window* window = Find(hWnd);
    // A live window of another thread also gives null, but then no last error is set.
    return window && window->threadId == CurrentThreadId() ? window : nullptr;
}

Window* TopLevelOf(Window* window) {
    while (window && window->parent) window = Find(window->parent);
    return window;
}

POINT OffsetInTopLevel(Window* window) {
    POINT offset{0, 0};
    while (window && window->parent) {
        // The top-level's own rect is left out because it is in screen coordinates. A child at
        // (10, 20) inside a child at (5, 5) of a top-level gives (15, 25).
        offset.x += window->rect.left;
        offset.y += window->rect.top;
        window = Find(window->parent);
    }
    return offset;
}

RECT ClientRectOf(const Window* window) {
    return RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
}

RECT ClipInTopLevel(Window* window) {
    POINT offset = OffsetInTopLevel(window);
    RECT clip = ClientRectOf(window);
    clip = RECT{clip.left + offset.x, clip.top + offset.y, clip.right + offset.x, clip.bottom + offset.y};
    // Each ancestor's client area is brought into the same top-level coordinates before
    // intersecting. A child at left 80, 50 wide, in a top-level 100 wide starts as 80..130 and
    // ends as 80..100.
    for (Window* up = window->parent ? Find(window->parent) : nullptr; up;
         up = up->parent ? Find(up->parent) : nullptr) {
        POINT upOffset = OffsetInTopLevel(up);
        RECT upRect = ClientRectOf(up);
        clip.left = std::max(clip.left, upRect.left + upOffset.x);
        clip.top = std::max(clip.top, upRect.top + upOffset.y);
        clip.right = std::min(clip.right, upRect.right + upOffset.x);
        clip.bottom = std::min(clip.bottom, upRect.bottom + upOffset.y);
    }
    // Without overlap the edges cross: 120..170 cut at 100 gives right 100, which is raised to
    // 120. The result is an empty rectangle, not one of negative width.
    if (clip.right < clip.left) clip.right = clip.left;
    if (clip.bottom < clip.top) clip.bottom = clip.top;
    return clip;
}

bool IsShown(Window* window) {
    for (; window; window = window->parent ? Find(window->parent) : nullptr) {
        if (!(window->style & WS_VISIBLE)) return false;
    }
    return true;
}

LRESULT CallProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = FindOwn(hWnd);
    if (!window || !window->proc) return 0;
    // The procedure may destroy its window, so the record is not touched once the call has begun.
    WNDPROC proc = window->proc;
    return proc(hWnd, msg, wParam, lParam);
}

}  // namespace qel::wm
