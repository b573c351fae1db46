// Update rectangles, WM_PAINT, and device contexts on the top-level window's frame.
#include <algorithm>

#include "win32/gdi.h"
#include "win32/paint.h"
#include "win32/window_core.h"
#include "window_state.h"

using namespace qel::wm;

namespace {

// Tracks which part of each window must be redrawn and hands out device contexts for drawing it.
// InvalidateRect grows a window's single update rectangle, NextWindowToPaint finds a window that
// has one, and BeginPaint takes and clears it. EndPaint passes the painted area on to the
// children, because all windows inside a top-level window draw on its one surface, and publishes
// the frame once none of them still needs painting. The update state is changed under Lock(),
// while window procedures are called after that lock is released.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give all zeros and not an inverted one: spans 0 to 10 and 20 to 30
// would otherwise give left 20 and right 10.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{0, 0, 0, 0} : r;
}

// The result is the bounding box, so space between the two is included. An empty side is skipped,
// as its zeros would stretch the box to the origin.
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// Windows that can be painted: shown, and not inside a minimised top-level window.
bool Paintable(Window* window) {
    Window* top = TopLevelOf(window);
    return IsShown(window) && top && !top->iconic;
}

void AddUpdate(Window* window, const RECT* rect, bool erase) {
    RECT client = ClientRectOf(window);
    // Cut to the client area; a rectangle wholly outside it changes nothing, not even the erase
    // flag.
    RECT area = rect ? Intersect(*rect, client) : client;
    if (Empty(area)) return;
    window->update = window->hasUpdate ? Union(window->update, area) : area;
    window->hasUpdate = true;
    // One request to erase holds for the whole update rectangle until BeginPaint or ValidateRect
    // clears it.
    window->erase = window->erase || erase;
}

bool NeedsPaint(Window* window, HWND filter) {
    if (!window->hasUpdate || !Paintable(window)) return false;
    return !filter || window->handle == filter || IsChild(filter, window->handle);
}

// The parent comes before its children, since it draws on the same surface and would paint over
// them if it came later. Each handle in the children list must still be found by Find, as the
// result is used unchecked.
HWND FirstToPaint(Window* window, HWND filter) {
    if (NeedsPaint(window, filter)) return window->handle;
    for (HWND child : window->children) {
        if (HWND found = FirstToPaint(Find(child), filter)) return found;
    }
    return nullptr;
}

// A DC on the window's top-level frame, in the window's client coordinates, clipped to
// the window's visible part and to area (client coordinates) when given.
HDC MakeWindowDC(Window* window, const RECT* area) {
    Window* top = TopLevelOf(window);
    if (!top || !top->surface) return nullptr;
    POINT origin = OffsetInTopLevel(window);
    RECT clip = ClipInTopLevel(window);
    // The area moves from client to frame coordinates before clipping: with the window at (50,20),
    // an area of (0,0,10,10) becomes (50,20,60,30).
    if (area) clip = Intersect(clip, Offset(*area, origin));
    return qel::CreateSurfaceDC(top->surface.get(), origin, clip);
}

// The screen DC: a small surface of the calling thread, for measuring and device caps.
HDC ScreenDC() {
    thread_local qel::Surface screen;
    // The surface belongs to the thread and is sized on its first use, so the DC's pointer to it
    // stays valid after this function returns.
    if (screen.width == 0) screen.Resize(1, 1);
    return qel::CreateSurfaceDC(&screen, POINT{0, 0}, RECT{0, 0, 1, 1});
}

void UpdateTree(HWND hWnd) {
    Window* window = FindOwn(hWnd);
    if (!window || !Paintable(window)) return;
    if (window->hasUpdate) CallProc(hWnd, WM_PAINT, 0, 0);
    // The WM_PAINT handler may have destroyed the window, so the earlier pointer cannot be used.
    window = FindOwn(hWnd);
    if (!window) return;
    // Works on a copy, because painting a child may add or remove children. A child that is gone
    // by its turn is skipped by the check at the top.
    std::vector<HWND> children = window->children;
    for (HWND child : children) UpdateTree(child);
}

}  // namespace

namespace qel::wm {

HWND NextWindowToPaint(DWORD threadId, HWND filter) {
    auto lock = Lock();
    for (HWND top : TheDesktop().topLevels) {
        Window* window = Find(top);
        if (window->threadId != threadId) continue;
        if (HWND found = FirstToPaint(window, filter)) return found;
    }
    return nullptr;
}

// The children share the parent's frame: what the parent painted over them is theirs again.
void InvalidateChildren(Window* window, const RECT& parentArea) {
    // Takes no lock; the callers here hold it. Only direct children are marked, and deeper ones
    // follow when each child reaches its own EndPaint.
    for (HWND child : window->children) {
        Window* c = Find(child);
        if (!(c->style & WS_VISIBLE)) continue;
        RECT overlap = Intersect(parentArea, c->rect);
        if (Empty(overlap)) continue;
        // A child's rect is in its parent's client coordinates. For a child at (50,20,150,120) and
        // a painted area of (0,0,100,100), the overlap (50,20,100,100) becomes (0,0,50,80) in the
        // child.
        RECT inChild = Offset(overlap, POINT{-c->rect.left, -c->rect.top});
        AddUpdate(c, &inChild, true);
    }
}

}  // namespace qel::wm

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    auto lock = Lock();
    if (!hWnd) {
        for (HWND top : TheDesktop().topLevels) {
            Window* window = Find(top);
            if (window->threadId == CurrentThreadId() && Paintable(window)) AddUpdate(window, nullptr, bErase);
        }
        return TRUE;
    }
    Window* window = Find(hWnd);
    if (!window) return FALSE;
    // For a hidden or minimised window the request is dropped and not kept for later, yet the call
    // returns TRUE.
    if (Paintable(window)) AddUpdate(window, lpRect, bErase != FALSE);
    return TRUE;
}

// The update area is one rectangle: validating a part of it keeps all of it, validating
// all of it (or a rectangle covering it) clears it.
BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return FALSE;
    if (!window->hasUpdate) return TRUE;
    const RECT& u = window->update;
    bool covered = !lpRect || (lpRect->left <= u.left && lpRect->top <= u.top && lpRect->right >= u.right &&
                               lpRect->bottom >= u.bottom);
    if (covered) {
        window->hasUpdate = false;
        window->erase = false;
        window->update = RECT{0, 0, 0, 0};
    }
    return TRUE;
}

// Only the region's bounding box is kept, so an L-shaped region marks its empty corner as well. A
// null region marks the whole client area.
BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    if (!hRgn) return InvalidateRect(hWnd, nullptr, bErase);
    RECT box;
    if (GetRgnBox(hRgn, &box) == ERROR) return FALSE;
    return InvalidateRect(hWnd, &box, bErase);
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return FALSE;
    if (lpRect) *lpRect = window->hasUpdate ? window->update : RECT{0, 0, 0, 0};
    return window->hasUpdate ? TRUE : FALSE;
}

// Paints at once by calling the procedures directly, without going through the message queue.
BOOL WINAPI UpdateWindow(HWND hWnd) {
    if (!FindOwn(hWnd)) return FALSE;
    UpdateTree(hWnd);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    // Declared at function level because lprcUpdate may point to it until the end.
    RECT box;
    if (hrgnUpdate && GetRgnBox(hrgnUpdate, &box) != ERROR) lprcUpdate = &box;
    if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, lprcUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE) ValidateRect(hWnd, lprcUpdate);
    if ((flags & RDW_ALLCHILDREN) && (flags & RDW_INVALIDATE)) {
        auto lock = Lock();
        if (Window* window = Find(hWnd)) InvalidateChildren(window, lprcUpdate ? *lprcUpdate : ClientRectOf(window));
    }
    // Comes last so that the painting sees the changes made above. Either flag paints fully, not
    // just the background.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* window = FindOwn(hWnd);
    if (!window || !lpPaint) return nullptr;
    RECT area{0, 0, 0, 0};
    bool erase = false;
    HDC hdc = nullptr;
    {
        auto lock = Lock();
        // The area is taken and cleared before any drawing, so an invalidation made while painting
        // starts a new update and is not lost.
        if (window->hasUpdate) area = window->update;
        erase = window->erase;
        window->hasUpdate = false;
        window->erase = false;
        window->update = RECT{0, 0, 0, 0};
        window->painting = true;
        // With no update area, the rectangle is empty and the DC clips everything away.
        hdc = MakeWindowDC(window, &area);
    }
    *lpPaint = PAINTSTRUCT{hdc, FALSE, area, FALSE, FALSE, {}};
    // fErase stays TRUE only when the procedure returns 0, which leaves the background to the
    // painter.
    if (erase && hdc) lpPaint->fErase = CallProc(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (lpPaint && lpPaint->hdc) DeleteDC(lpPaint->hdc);
    Window* window = FindOwn(hWnd);
    if (!window) return FALSE;
    HWND top = nullptr;
    bool finished = false;
    {
        auto lock = Lock();
        window->painting = false;
        if (lpPaint) InvalidateChildren(window, lpPaint->rcPaint);
        Window* topLevel = TopLevelOf(window);
        top = topLevel->handle;
        // Checked after the children are marked; the other way round, a frame could be published
        // with the parent painted over them.
        finished = FirstToPaint(topLevel, nullptr) == nullptr;
    }
    if (finished) PublishFrame(top);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
    if (!hWnd) return ScreenDC();
    Window* window = FindOwn(hWnd);
    if (!window) return nullptr;
    auto lock = Lock();
    return MakeWindowDC(window, nullptr);
}

// GetDC makes a new DC on each call, so each one needs its own release, which deletes it.
int WINAPI ReleaseDC(HWND, HDC hDC) { return hDC && DeleteDC(hDC) ? 1 : 0; }
