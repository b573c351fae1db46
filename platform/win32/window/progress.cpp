// The progress bar "msctls_progress32": range, position, step, colours; smooth or in
// chunks; a sunken one-pixel edge with WS_EX_STATICEDGE, drawn inside the window.
#include <algorithm>
#include <memory>

#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/paint.h"
#include "win32/window_core.h"
#include "window_state.h"

namespace qel::wm {
namespace {

// Keeps a progress bar's range, position, step and colours, and draws it from them. ProgressProc
// receives the messages; the setters change the state and only invalidate the window, and the
// drawing follows when WM_PAINT arrives. Paint then draws the edge, the background and the bar in
// that order, the edge shrinking the rectangle left for the other two. SetPos keeps the position
// inside the range, and SetRange runs it again so that this holds after the range changes.
struct ProgressState : ControlState {
    int low{0};
    int high{100};
    int pos{0};
    int step{10};
    // CLR_DEFAULT is stored as it is and resolved on each paint, so a default bar follows the
    // current system colour.
    COLORREF bar{CLR_DEFAULT};
    COLORREF background{CLR_DEFAULT};
};

ProgressState* ProgressOf(HWND hWnd) { return ControlStateOf<ProgressState>(hWnd); }

COLORREF Resolve(COLORREF color, int systemColor) { return color == CLR_DEFAULT ? GetSysColor(systemColor) : color; }

void Fill(HDC hdc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void DrawEdge(HDC hdc, RECT& rect) {
    Fill(hdc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, GetSysColor(COLOR_3DSHADOW));
    Fill(hdc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, GetSysColor(COLOR_3DSHADOW));
    Fill(hdc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, GetSysColor(COLOR_3DHILIGHT));
    Fill(hdc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, GetSysColor(COLOR_3DHILIGHT));
    // Shrinks the caller's rectangle so that the background and bar stay inside the edge:
    // (0,0,100,20) becomes (1,1,99,19).
    InflateRect(&rect, -1, -1);
}

void DrawBar(HDC hdc, const RECT& inner, const ProgressState& state, DWORD style) {
    int span = state.high - state.low;
    // Also keeps a zero or negative span away from the division below.
    if (span <= 0 || state.pos <= state.low) return;
    COLORREF color = Resolve(state.bar, COLOR_HIGHLIGHT);
    bool vertical = (style & PBS_VERTICAL) != 0;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    // MulDiv holds the product in 64 bits, so wide ranges do not overflow. A length of 198 at
    // position 50 of 0 to 100 gives 99.
    int filled = MulDiv(length, state.pos - state.low, span);
    if (style & PBS_SMOOTH) {
        RECT bar = vertical ? RECT{inner.left, inner.bottom - filled, inner.right, inner.bottom}
                            : RECT{inner.left, inner.top, inner.left + filled, inner.bottom};
        Fill(hdc, bar, color);
        return;
    }
    int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    // Two thirds of the thickness, 12 for 18 pixels; the minimum of 1 keeps very thin bars
    // visible, where the division gives 0.
    int chunk = std::max(1, thickness * 2 / 3);
    // A chunk that starts before the filled length is drawn whole. With 99 filled and chunks of
    // 12, starts are 14 apart and the eighth runs from 98 to 110, cut only at the bar's full
    // length.
    for (int at = 0; at < filled; at += chunk + 2) {
        int end = std::min(at + chunk, length);
        RECT bar = vertical ? RECT{inner.left, inner.bottom - end, inner.right, inner.bottom - at}
                            : RECT{inner.left + at, inner.top, inner.left + end, inner.bottom};
        Fill(hdc, bar, color);
    }
}

void Paint(HWND hWnd, const ProgressState& state) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hWnd, &ps);
    RECT rect;
    GetClientRect(hWnd, &rect);
    if (GetWindowLongPtrA(hWnd, GWL_EXSTYLE) & WS_EX_STATICEDGE) DrawEdge(hdc, rect);
    Fill(hdc, rect, Resolve(state.background, COLOR_3DFACE));
    DrawBar(hdc, rect, state, static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)));
    EndPaint(hWnd, &ps);
}

LRESULT SetPos(HWND hWnd, ProgressState& state, int pos) {
    int old = state.pos;
    // std::clamp needs its lower bound not above its upper one, hence the max: with a range of 50
    // to 10 the position becomes 50.
    state.pos = std::clamp(pos, state.low, std::max(state.low, state.high));
    if (state.pos != old) InvalidateRect(hWnd, nullptr, FALSE);
    return old;
}

LRESULT SetRange(HWND hWnd, ProgressState& state, int low, int high) {
    // Packs the old limits into 16 bits each, so a high of 100000 comes back as 34464;
    // PBM_GETRANGE gives the full values.
    LRESULT old = MAKELRESULT(state.low, state.high);
    state.low = low;
    state.high = high;
    SetPos(hWnd, state, state.pos);
    // SetPos redraws only when the position changes, but a new range changes the bar's length even
    // at the same position.
    InvalidateRect(hWnd, nullptr, FALSE);
    return old;
}

// The slot is the state's own bar or background field, changed in place; the old value returned
// may be CLR_DEFAULT.
LRESULT SetColor(HWND hWnd, COLORREF& slot, LPARAM color) {
    COLORREF old = slot;
    slot = static_cast<COLORREF>(color);
    InvalidateRect(hWnd, nullptr, FALSE);
    return static_cast<LRESULT>(old);
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ProgressState* state = ProgressOf(hWnd);
    if (!state) return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case PBM_SETRANGE:
        return SetRange(hWnd, *state, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
        return SetRange(hWnd, *state, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        // The structure is optional: with a null lParam only the limit chosen by wParam is
        // returned.
        if (auto* range = reinterpret_cast<PPBRANGE>(lParam)) *range = PBRANGE{state->low, state->high};
        return wParam ? state->low : state->high;
    case PBM_SETPOS:
        return SetPos(hWnd, *state, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        // The cast to int lets a negative delta move the bar back; SetPos stops it at the low end.
        return SetPos(hWnd, *state, state->pos + static_cast<int>(wParam));
    case PBM_GETPOS:
        return state->pos;
    case PBM_SETSTEP: {
        int old = state->step;
        state->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int next = state->pos + state->step;
        // Passing the high end starts over at low and does not stop at high: with step 10 and high
        // 100, 90 goes to 100, but 95 goes to 0 when low is 0.
        return SetPos(hWnd, *state, next > state->high ? state->low : next);
    }
    case PBM_SETBARCOLOR:
        return SetColor(hWnd, state->bar, lParam);
    case CCM_SETBKCOLOR:
        return SetColor(hWnd, state->background, lParam);
    case PBM_GETBARCOLOR:
        return static_cast<LRESULT>(state->bar);
    case PBM_GETBKCOLOR:
        return static_cast<LRESULT>(state->background);
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so nothing is erased here, and the nonzero
        // answer makes BeginPaint report the background as done.
        return 1;
    case WM_PAINT:
        Paint(hWnd, *state);
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

}  // namespace qel::wm
