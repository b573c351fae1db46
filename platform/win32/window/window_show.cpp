// Showing, hiding, minimising, enabling and activating windows.
#include <algorithm>

#include "display/display.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/paint.h"
#include "win32/window_core.h"
#include "window_state.h"

using namespace qel::wm;

namespace {

// Changes what a window shows and which top-level window is active. ShowWindow turns its command
// into a visible and a minimised flag, stores them through SetShown, tells the display, and then
// sends messages, repaints and moves activation. The active window is one handle on the desktop,
// and ActivateTopLevel sets it, whether called for a shown window, by SetActiveWindow or to
// replace one that was hidden or minimised.
bool Activates(int cmd) {
    return cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_SHOWDEFAULT || cmd == SW_RESTORE ||
           cmd == SW_SHOWMAXIMIZED;
}

bool Minimises(int cmd) { return cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE; }

// SW_SHOW is not among these, so showing a minimised window with it leaves it minimised.
bool Restores(int cmd) { return cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWDEFAULT; }

void SetShown(Window* window, bool shown, bool iconic) {
    auto lock = Lock();
    window->style = shown ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
    // The minimised state is kept twice, as a flag and as WS_MINIMIZE, and both are changed
    // together here.
    window->iconic = iconic;
    window->style = iconic ? (window->style | WS_MINIMIZE) : (window->style & ~WS_MINIMIZE);
}

// The next shown, not minimised top-level window of the desktop below hWnd, for activation.
HWND NextActiveCandidate(HWND hWnd) {
    auto lock = Lock();
    for (HWND top : TheDesktop().topLevels) {
        Window* w = Find(top);
        // The list runs from the top of the Z order down, so the first match is the uppermost
        // window that can take activation.
        if (top != hWnd && (w->style & WS_VISIBLE) && !w->iconic && !(w->style & WS_DISABLED)) return top;
    }
    return nullptr;
}

void LoseFocusAndActivation(HWND hWnd) {
    HWND focus = GetFocus();
    if (focus && (focus == hWnd || IsChild(hWnd, focus))) SetFocus(nullptr);
    if (GetActiveWindow() == hWnd) {
        {
            auto lock = Lock();
            // Cleared before the message, so a handler that asks for the active window does not
            // get the one losing it.
            TheDesktop().active = nullptr;
        }
        CallProc(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
        if (HWND next = NextActiveCandidate(hWnd)) {
            Window* w = Find(next);
            // A successor on another thread is not activated from here; the desktop is then left
            // without an active window.
            if (w && w->threadId == CurrentThreadId()) ActivateTopLevel(next);
        }
    }
}

void InvalidateUncovered(Window* window) {
    if (!window->parent) return;
    RECT rect = window->rect;
    InvalidateRect(window->parent, &rect, TRUE);
}

}  // namespace

namespace qel::wm {
void ActivateTopLevel(HWND hWnd) {
    HWND previous = nullptr;
    {
        auto lock = Lock();
        Desktop& desktop = TheDesktop();
        auto it = std::find(desktop.topLevels.begin(), desktop.topLevels.end(), hWnd);
        if (it == desktop.topLevels.end()) return;
        // Raises the window and keeps the order of the rest: A, B, C with C activated becomes C,
        // A, B. This happens even if it is already active, in which case no messages follow.
        std::rotate(desktop.topLevels.begin(), it, it + 1);
        if (desktop.active == hWnd) return;
        previous = desktop.active;
        desktop.active = hWnd;
    }
    qel::display::Current().TopLevelActivated(hWnd);
    // The old window hears of the change before the new one, and each is told the other's handle.
    // A previous window that FindOwn does not return gets no message.
    if (previous && FindOwn(previous)) CallProc(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hWnd));
    CallProc(hWnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
}
}  // namespace qel::wm

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    Window* window = FindOwn(hWnd);
    if (!window) return FALSE;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    bool wasIconic = window->iconic;
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible) return FALSE;
        CallProc(hWnd, WM_SHOWWINDOW, FALSE, 0);
        SetShown(window, false, wasIconic);
        TellDisplay(hWnd);
        LoseFocusAndActivation(hWnd);
        InvalidateUncovered(window);
        return TRUE;
    }
    // Commands that neither minimise nor restore keep the current state.
    bool iconic = Minimises(nCmdShow) ? true : (Restores(nCmdShow) ? false : wasIconic);
    if (!wasVisible) CallProc(hWnd, WM_SHOWWINDOW, TRUE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window.
    if (!(window = FindOwn(hWnd))) return wasVisible;
    SetShown(window, true, iconic);
    // Must follow SetShown, since the display's visibility is worked out from the stored style and
    // flag.
    TellDisplay(hWnd);
    if (iconic != wasIconic) {
        RECT client = ClientRectOf(window);
        CallProc(hWnd, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    if (iconic) {
        LoseFocusAndActivation(hWnd);
    } else {
        // A window that was already on view needs no full repaint; one coming from hidden or
        // minimised does.
        if (!wasVisible || wasIconic) InvalidateRect(hWnd, nullptr, TRUE);
        if (!window->parent && Activates(nCmdShow)) ActivateTopLevel(hWnd);
    }
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    return window && IsShown(window);
}

BOOL WINAPI IsIconic(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    return window && window->iconic;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* window = FindOwn(hWnd);
    if (!window) return FALSE;
    bool wasDisabled = (window->style & WS_DISABLED) != 0;
    {
        auto lock = Lock();
        window->style = bEnable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
    }
    // Nothing changes if the window is already in the requested state: disabling a disabled one
    // compares true with true and returns without a message.
    if (wasDisabled == !bEnable) return wasDisabled;
    if (!bEnable) {
        HWND focus = GetFocus();
        // Focus inside the window is dropped before WM_ENABLE, so a disabled window does not keep
        // receiving keys.
        if (focus && (focus == hWnd || IsChild(hWnd, focus))) SetFocus(nullptr);
    }
    CallProc(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    InvalidateRect(hWnd, nullptr, TRUE);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    return window && !(window->style & WS_DISABLED);
}

HWND WINAPI GetActiveWindow(void) {
    auto lock = Lock();
    return TheDesktop().active;
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
    HWND previous = GetActiveWindow();
    // A child stands for its top-level window, because only those can be active.
    HWND top = GetAncestor(hWnd, GA_ROOT);
    if (!top || !FindOwn(top)) return nullptr;
    ActivateTopLevel(top);
    return previous;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

// SetActiveWindow also returns null when no window was active before, so the second test tells
// that success from a failure.
BOOL WINAPI SetForegroundWindow(HWND hWnd) { return SetActiveWindow(hWnd) != nullptr || GetActiveWindow() == hWnd; }

BOOL WINAPI BringWindowToTop(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return FALSE;
    auto& list = window->parent ? Find(window->parent)->children : TheDesktop().topLevels;
    auto it = std::find(list.begin(), list.end(), hWnd);
    // Changes only the order among siblings or top-level windows; activation and messages are left
    // to ActivateTopLevel.
    if (it != list.end()) std::rotate(list.begin(), it, it + 1);
    return TRUE;
}
