// Keyboard focus, mouse capture, hit testing and injected input.
#include "win32/input.h"

#include "win32/gdi.h"
#include "win32/messages.h"
#include "thread_queue.h"
#include "win32/time.h"
#include "win32/window_core.h"
#include "window_state.h"

using namespace qel::wm;

namespace {

POINT g_cursor{0, 0};    // guarded by the desktop lock
HWND g_hover{nullptr};   // the window the pointer was last moved over; desktop lock

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool RegionHolds(const Window* window, POINT local) {
    return !window->region || PtInRegion(window->region, local.x, local.y);
}

// The deepest shown, enabled child under a point of window's client area.
HWND HitChild(Window* window, POINT local) {
    for (HWND child : window->children) {
        Window* c = Find(child);
        if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !Inside(c->rect, local)) continue;
        POINT inChild{local.x - c->rect.left, local.y - c->rect.top};
        if (!RegionHolds(c, inChild)) continue;
        return HitChild(c, inChild);
    }
    return window->handle;
}

// Posts a message to the queue of the thread that owns hWnd; the lock must not be held.
bool PostInput(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    auto queue = QueueOfWindow(hWnd);
    if (!queue) return false;
    Post(*queue, MSG{hWnd, message, wParam, lParam, GetTickCount(), screen});
    return true;
}

// The window that takes a mouse message at a screen point, and the point in its client area.
HWND MouseTarget(POINT screen, POINT& client) {
    HWND target = nullptr;
    {
        auto lock = Lock();
        g_cursor = screen;
        target = TheDesktop().capture ? TheDesktop().capture : qel::HitTestScreen(screen);
        if (target && (Find(TopLevelOf(Find(target))->handle)->style & WS_DISABLED)) target = nullptr;
    }
    if (!target) return nullptr;
    client = screen;
    ScreenToClient(target, &client);
    return target;
}

// Records the window now under the pointer; returns the one the pointer has left, if any.
HWND NoteHover(HWND now) {
    auto lock = Lock();
    HWND before = g_hover;
    g_hover = now;
    return before != now && before && Find(before) ? before : nullptr;
}

LPARAM KeyLParam(UINT vk, bool up) {
    auto lParam = static_cast<uint32_t>(1u | ((vk & 0xFFu) << 16));
    if (up) lParam |= 0xC0000000u;
    return static_cast<LPARAM>(lParam);
}

}  // namespace

namespace qel::wm {
// Mouse input is resolved when it is taken from the queue, as the desktop's raw input is:
// a window that took the capture meanwhile gets it, in its own client coordinates.
void RetargetMouse(MSG& msg) {
    HWND capture = GetCapture();
    if (!capture || capture == msg.hwnd || !FindOwn(capture)) return;
    POINT client = msg.pt;
    ScreenToClient(capture, &client);
    msg.hwnd = capture;
    msg.lParam = MAKELPARAM(client.x, client.y);
}

// A click activates the top-level window it lands in, on that window's thread.
void NoteInputRetrieved(const MSG& msg) {
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_RBUTTONDOWN) return;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (root && FindOwn(root) && GetActiveWindow() != root) ActivateTopLevel(root);
}
}  // namespace qel::wm

HWND WINAPI SetFocus(HWND hWnd) {
    if (hWnd && !FindOwn(hWnd)) return nullptr;
    HWND old = nullptr;
    {
        auto lock = Lock();
        old = TheDesktop().focus;
        if (old == hWnd) return old;
        TheDesktop().focus = hWnd;
    }
    if (hWnd) {
        HWND root = GetAncestor(hWnd, GA_ROOT);
        if (IsWindowVisible(root) && GetActiveWindow() != root) ActivateTopLevel(root);
    }
    if (old && FindOwn(old)) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd && FindOwn(hWnd)) CallProc(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus(void) {
    auto lock = Lock();
    return TheDesktop().focus;
}

HWND WINAPI SetCapture(HWND hWnd) {
    if (!FindOwn(hWnd)) return nullptr;
    auto lock = Lock();
    HWND old = TheDesktop().capture;
    TheDesktop().capture = hWnd;
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND old = nullptr;
    {
        auto lock = Lock();
        old = TheDesktop().capture;
        TheDesktop().capture = nullptr;
    }
    if (old && FindOwn(old)) CallProc(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    auto lock = Lock();
    return TheDesktop().capture;
}

HWND WINAPI WindowFromPoint(POINT Point) { return qel::HitTestScreen(Point); }

SHORT WINAPI GetKeyState(int) { return 0; }

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    auto lock = Lock();
    *lpPoint = g_cursor;
    return TRUE;
}

namespace qel {

HWND HitTestScreen(POINT screenPoint) {
    auto lock = Lock();
    for (HWND top : TheDesktop().topLevels) {
        Window* window = Find(top);
        if (!(window->style & WS_VISIBLE) || window->iconic || !Inside(window->rect, screenPoint)) continue;
        POINT local{screenPoint.x - window->rect.left, screenPoint.y - window->rect.top};
        if (!RegionHolds(window, local)) continue;
        return HitChild(window, local);
    }
    return nullptr;
}

bool InjectMouseButton(POINT screenPoint, bool down) {
    POINT client{};
    HWND target = MouseTarget(screenPoint, client);
    if (!target) return false;
    return PostInput(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                     MAKELPARAM(client.x, client.y), screenPoint);
}

bool InjectClick(POINT screenPoint) {
    return InjectMouseButton(screenPoint, true) && InjectMouseButton(screenPoint, false);
}

bool InjectMouseMove(POINT screenPoint) {
    POINT client{};
    HWND target = MouseTarget(screenPoint, client);
    HWND left = NoteHover(target);
    if (left) PostInput(left, WM_MOUSELEAVE, 0, 0, screenPoint);
    return target && PostInput(target, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), screenPoint);
}

void InjectMouseLeave() {
    POINT cursor;
    GetCursorPos(&cursor);
    if (HWND left = NoteHover(nullptr)) PostInput(left, WM_MOUSELEAVE, 0, 0, cursor);
}

bool InjectKeyEvent(UINT virtualKey, bool down) {
    HWND target = GetFocus();
    if (!target || !IsWindow(target)) target = GetActiveWindow();
    if (!target) return false;
    POINT cursor;
    GetCursorPos(&cursor);
    return PostInput(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, KeyLParam(virtualKey, !down), cursor);
}

bool InjectKey(UINT virtualKey) { return InjectKeyEvent(virtualKey, true) && InjectKeyEvent(virtualKey, false); }

POINT ScreenPointOf(HWND hWnd, POINT clientPoint) {
    ClientToScreen(hWnd, &clientPoint);
    return clientPoint;
}

}  // namespace qel
