// The push button and the static text control.
#include <memory>

#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/paint.h"
#include "win32/window_core.h"
#include "window_state.h"

namespace qel::wm {
namespace {

// Runs two controls as window procedures whose per-window state hangs on the window record. For
// the button, mouse, Space and BM_SETSTATE all go through SetPushed, which only changes a flag and
// invalidates; the look is produced later, when WM_PAINT reads that flag. A click is reported to
// the parent after the flags are cleared, because the parent's handler may do anything, including
// destroying the button. The static control creates its state on its first message and lets the
// mouse through to what lies beneath.
struct ButtonState : ControlState {
    HFONT font{nullptr};
    bool pushed{false};
    bool tracking{false};
    bool spaceDown{false};
};

struct StaticState : ControlState {
    HFONT font{nullptr};
};

ButtonState* ButtonOf(HWND hWnd) { return ControlStateOf<ButtonState>(hWnd); }

// The parent hears of the click with a sent WM_COMMAND, as on Win32.
void NotifyClicked(HWND hWnd) {
    HWND parent = GetParent(hWnd);
    int id = GetDlgCtrlID(hWnd);
    // The send returns only when the parent's handler has finished, and that handler may have
    // destroyed the button. Callers therefore make this their last step and don't touch the state
    // afterwards.
    if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hWnd));
}

void SetPushed(HWND hWnd, ButtonState& state, bool pushed) {
    // Mouse moves during a press arrive in great numbers; only a real change of state costs a
    // repaint.
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    InvalidateRect(hWnd, nullptr, FALSE);
}

bool Inside(HWND hWnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hWnd, &client);
    // The signed macros matter: with the mouse captured, a point left of the button has x = -1,
    // which LOWORD would turn into 65535. PtInRect leaves out the right and bottom edges, so a
    // button 80 wide takes x from 0 to 79.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, p);
}

void DrawCaption(HWND hWnd, HDC hdc, RECT rect, HFONT font, UINT format, COLORREF color) {
    char text[256];
    // At most 255 bytes and the terminator fit, so a longer caption is drawn cut off. An empty one
    // leaves the device context untouched.
    int length = GetWindowTextA(hWnd, text, sizeof text);
    if (length == 0) return;
    // Without a WM_SETFONT the stock GUI font is used. The font selected before is put back at the
    // end, so the control's font doesn't stay selected in the context.
    HGDIOBJ previous = SelectObject(hdc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, color);
    DrawTextA(hdc, text, length, &rect, format);
    SelectObject(hdc, previous);
}

void PaintButton(HWND hWnd, const ButtonState& state) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hWnd, &ps);
    RECT rect;
    GetClientRect(hWnd, &rect);
    FillRect(hdc, &rect, GetSysColorBrush(state.pushed ? COLOR_3DLIGHT : COLOR_BTNFACE));
    FrameRect(hdc, &rect, GetSysColorBrush(state.pushed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    // The frame is already drawn at this point, so only the caption moves, one pixel right and
    // down, while pressed.
    if (state.pushed) OffsetRect(&rect, 1, 1);
    COLORREF color = GetSysColor(IsWindowEnabled(hWnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    DrawCaption(hWnd, hdc, rect, state.font, DT_CENTER | DT_VCENTER | DT_SINGLELINE, color);
    EndPaint(hWnd, &ps);
}

LRESULT ButtonMouse(HWND hWnd, ButtonState& state, UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hWnd);
        // Capture keeps moves and the release coming here when the pointer leaves the button, so
        // dragging out lifts it, dragging back presses it, and a release outside cancels the
        // click.
        SetCapture(hWnd);
        state.tracking = true;
        SetPushed(hWnd, state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking) SetPushed(hWnd, state, Inside(hWnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!state.tracking) return 0;
        bool clicked = Inside(hWnd, lParam);
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into ButtonProc; that
        // handler then finds the press already over and changes nothing. The hit test was taken
        // earlier and is not affected.
        state.tracking = false;
        SetPushed(hWnd, state, false);
        ReleaseCapture();
        if (clicked) NotifyClicked(hWnd);
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = ButtonOf(hWnd);
    if (!state) return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return ButtonMouse(hWnd, *state, msg, lParam);
    case WM_CAPTURECHANGED:
        // Losing the capture to another window abandons the press: a later WM_LBUTTONUP finds
        // tracking false and sends no click.
        state->tracking = false;
        SetPushed(hWnd, *state, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            state->spaceDown = true;
            SetPushed(hWnd, *state, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            SetPushed(hWnd, *state, false);
            NotifyClicked(hWnd);
        }
        return 0;
    case WM_GETDLGCODE: {
        // The type is a number in the low four bits, not a set of flags, so it is masked and
        // compared whole. BS_GROUPBOX is 7 and would pass a bit test for BS_DEFPUSHBUTTON, which
        // is 1.
        auto type = static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)) & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        return DLGC_BUTTON | (type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    }
    case BM_CLICK:
        NotifyClicked(hWnd);
        return 0;
    case BM_GETSTATE:
        return (state->pushed ? BST_PUSHED : 0) | (GetFocus() == hWnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hWnd, *state, wParam != 0);
        return 0;
    case WM_SETFONT:
        // The handle is only borrowed: this control never deletes it, so its creator must keep it
        // alive while the button uses it.
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The default handling runs first, so the new text or enabled state is in place before the
        // repaint is asked for.
        LRESULT result = DefWindowProcA(hWnd, msg, wParam, lParam);
        InvalidateRect(hWnd, nullptr, FALSE);
        return result;
    }
    case WM_ERASEBKGND:
        // PaintButton fills the whole client area, so erasing is reported as done to avoid a flash
        // of background.
        return 1;
    case WM_PAINT:
        PaintButton(hWnd, *state);
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK StaticProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = FindOwn(hWnd);
    if (window && !window->control) {
        // The lock covers only the attaching of the state, not the handling of the message below.
        auto lock = Lock();
        window->control = std::make_unique<StaticState>();
    }
    // The cast gives null when the window's control state is of another type; such a window gets
    // the default handling.
    auto* state = window ? dynamic_cast<StaticState*>(window->control.get()) : nullptr;
    if (!state) return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_NCHITTEST:
        // Mouse input passes to the window underneath, normally the dialog, so a label never takes
        // a click.
        return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        RECT rect;
        GetClientRect(hWnd, &rect);
        FillRect(hdc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        UINT align = (GetWindowLongPtrA(hWnd, GWL_STYLE) & SS_CENTER) ? DT_CENTER : DT_LEFT;
        DrawCaption(hWnd, hdc, rect, state->font, align | DT_WORDBREAK, GetSysColor(COLOR_WINDOWTEXT));
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcA(hWnd, msg, wParam, lParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return result;
    }
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

}  // namespace qel::wm
