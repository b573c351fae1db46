// Window rectangles, moving and sizing, coordinate mapping, regions, system metrics and
// system colours.
#include <algorithm>

#include "display/display.h"
#include "win32/gdi.h"
#include "win32/paint.h"
#include "win32/window_core.h"
#include "window_state.h"

using namespace qel::wm;

namespace {

// Works on the rectangle in each window record, which is relative to the parent for a child and to
// the screen for a top-level window; screen positions are summed up the parent chain on request.
// SetWindowPos, with MoveWindow in front of it, updates the Z order and the record, then tells the
// display, sends messages and invalidates. The region set here is what TellDisplay turns into the
// window's shape. Metrics, colours and brushes are lookups by index.
POINT ScreenOrigin(Window* window) {
    POINT origin{0, 0};
    for (; window; window = window->parent ? Find(window->parent) : nullptr) {
        origin.x += window->rect.left;
        origin.y += window->rect.top;
    }
    return origin;
}

void Resize(Window* window, RECT rect) {
    auto lock = Lock();
    bool sized = (rect.right - rect.left) != (window->rect.right - window->rect.left) ||
                 (rect.bottom - rect.top) != (window->rect.bottom - window->rect.top);
    window->rect = rect;
    // A plain move leaves the surface alone; children have none to resize.
    if (sized && window->surface) window->surface->Resize(rect.right - rect.left, rect.bottom - rect.top);
}

void ReorderZ(Window* window, HWND after) {
    auto lock = Lock();
    auto& list = window->parent ? Find(window->parent)->children : TheDesktop().topLevels;
    // The window is taken out before the search, so the insert position refers to the remaining
    // list. Moving C after A in A, B, C leaves A, B and then gives A, C, B. If the handle is not
    // in the list, as with null, the window goes to the top.
    std::erase(list, window->handle);
    if (after == HWND_BOTTOM) {
        list.push_back(window->handle);
        return;
    }
    auto it = std::find(list.begin(), list.end(), after);
    list.insert(it == list.end() ? list.begin() : it + 1, window->handle);
}

}  // namespace

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !lpRect) return FALSE;
    *lpRect = ClientRectOf(window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !lpRect) return FALSE;
    POINT origin = ScreenOrigin(window);
    // Windows have no frame of their own here: the window rectangle is the client size placed at
    // the screen origin.
    RECT client = ClientRectOf(window);
    *lpRect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    Window* window = FindOwn(hWnd);
    if (!window) return FALSE;
    RECT old = window->rect;
    RECT rect = old;
    // A move keeps the old size, and the next line keeps whatever corner this one chose. From {10,
    // 10, 50, 30}, a move to 100, 100 gives {100, 100, 140, 120}.
    if (!(uFlags & SWP_NOMOVE)) rect = RECT{X, Y, X + (old.right - old.left), Y + (old.bottom - old.top)};
    if (!(uFlags & SWP_NOSIZE)) rect = RECT{rect.left, rect.top, rect.left + std::max(0, cx), rect.top + std::max(0, cy)};
    if (!(uFlags & SWP_NOZORDER)) ReorderZ(window, hWndInsertAfter);
    bool moved = rect.left != old.left || rect.top != old.top;
    bool sized = (rect.right - rect.left) != (old.right - old.left) || (rect.bottom - rect.top) != (old.bottom - old.top);
    Resize(window, rect);
    // Comes after Resize, because TellDisplay reads the rectangle from the record.
    if (!window->parent && (moved || sized)) TellDisplay(hWnd);
    if (moved) CallProc(hWnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if (sized) CallProc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
    // The WM_MOVE or WM_SIZE handler may have destroyed the window, so the old pointer must not be
    // used before this new lookup.
    if (!(window = FindOwn(hWnd))) return TRUE;
    if ((moved || sized) && !(uFlags & SWP_NOREDRAW)) {
        // The parent repaints the area the child occupied before; the child's new area is covered
        // by its own invalidation.
        if (window->parent) InvalidateRect(window->parent, &old, TRUE);
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !lpPoint) return FALSE;
    // The client area starts at the window's own corner, so its screen origin is the whole offset.
    POINT origin = ScreenOrigin(window);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !lpPoint) return FALSE;
    POINT origin = ScreenOrigin(window);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

// Shifts points by the difference of the two origins; a null window stands for the screen at 0, 0.
// From origin 100, 50 to origin 30, 20 the shift is 70, 30, so point 5, 5 becomes 75, 35. The
// shift is returned with x in the low word, so 0 means either no shift or an unknown window.
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    auto lock = Lock();
    POINT from{0, 0};
    POINT to{0, 0};
    if (hWndFrom) {
        Window* window = Find(hWndFrom);
        if (!window) return 0;
        from = ScreenOrigin(window);
    }
    if (hWndTo) {
        Window* window = Find(hWndTo);
        if (!window) return 0;
        to = ScreenOrigin(window);
    }
    int dx = from.x - to.x;
    int dy = from.y - to.y;
    for (UINT i = 0; i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

int WINAPI GetSystemMetrics(int nIndex) {
    SIZE screen = qel::display::Current().ScreenSize();
    switch (nIndex) {
    case SM_CXSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    default:
        return 0;
    }
}

DWORD WINAPI GetSysColor(int nIndex) {
    switch (nIndex) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_3DDKSHADOW:
        return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
        return RGB(227, 227, 227);
    default:
        return RGB(240, 240, 240);
    }
}

// One brush per system colour, made on first use and kept for the process.
HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    static std::mutex mutex;
    static HBRUSH brushes[32] = {};
    if (nIndex < 0 || nIndex >= 32) return nullptr;
    std::lock_guard lock(mutex);
    // The brushes are shared by all callers, who must not delete them: the table would go on
    // handing out the dead handle.
    if (!brushes[nIndex]) brushes[nIndex] = CreateSolidBrush(GetSysColor(nIndex));
    return brushes[nIndex];
}

// The window takes over the region: it is deleted when another replaces it or when the window is
// removed. A null region removes the shape.
int WINAPI SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
    Window* window = FindOwn(hWnd);
    if (!window) return 0;
    HRGN old = nullptr;
    {
        auto lock = Lock();
        old = window->region;
        window->region = hRgn;
    }
    // Deleted only after the swap, so readers under the lock never find a freed handle in the
    // record. Setting the same region again must not delete it.
    if (old && old != hRgn) DeleteObject(old);
    TellDisplay(hWnd);
    if (bRedraw) InvalidateRect(hWnd, nullptr, TRUE);
    return 1;
}

int WINAPI GetWindowRgn(HWND hWnd, HRGN hRgn) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !window->region || !hRgn) return ERROR;
    // The caller receives a copy, because the original stays the property of the window.
    return CombineRgn(hRgn, window->region, nullptr, RGN_COPY);
}
