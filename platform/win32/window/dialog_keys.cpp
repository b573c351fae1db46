// IsDialogMessageA: the dialog manager's keyboard interface.
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/window_core.h"

namespace {

// Turns Enter, Escape and Tab into dialog actions before normal dispatch. IsDialogMessageA takes
// messages for the dialog or its descendants; HandleKey first asks the target control, by
// WM_GETDLGCODE, whether it wants the key. Everything not used up is translated and dispatched
// here, so after TRUE the caller must not dispatch it again.
bool IsDialogKey(WPARAM key) { return key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB; }

void SendCommand(HWND hDlg, int id) {
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

int DefaultCommand(HWND hDlg) {
    LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) {
        HWND button = GetDlgItem(hDlg, LOWORD(def));
        // A default id without a control still counts, but a disabled default button doesn't, and
        // Enter then sends IDOK.
        if (!button || IsWindowEnabled(button)) return LOWORD(def);
    }
    return IDOK;
}

// Handles a dialog key; false when the control under the focus wants it itself.
bool HandleKey(HWND hDlg, LPMSG msg) {
    LRESULT wants = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (wants & DLGC_WANTMESSAGE) return false;
    if (msg->message == WM_CHAR) return true;  // the WM_CHAR of a key handled at WM_KEYDOWN
    switch (msg->wParam) {
    case VK_ESCAPE:
        SendCommand(hDlg, IDCANCEL);
        return true;
    case VK_RETURN:
        SendCommand(hDlg, DefaultCommand(hDlg));
        return true;
    case VK_TAB:
        // A control can claim Tab alone this way, while Enter and Escape still go to the dialog.
        if (wants & DLGC_WANTTAB) return false;
        if (HWND next = GetNextDlgTabItem(hDlg, GetFocus(), FALSE)) SetFocus(next);
        return true;
    default:
        return false;
    }
}

}  // namespace

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
    if (!hDlg || !lpMsg || !lpMsg->hwnd) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    bool key = (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_CHAR) && IsDialogKey(lpMsg->wParam);
    if (key && HandleKey(hDlg, lpMsg)) return TRUE;
    TranslateMessage(lpMsg);
    DispatchMessageA(lpMsg);
    return TRUE;
}
