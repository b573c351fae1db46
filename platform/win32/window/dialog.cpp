// Dialogs from templates, the default dialog procedure, modal dialogs and dialog units.
#include "win32/dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "win32/controls.h"
#include "dialog_state.h"
#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/paint.h"
#include "win32/resources.h"
#include "win32/window_core.h"

using namespace qel::wm;

namespace {

// Builds dialogs from templates and runs them. Creation computes the font and base units, creates
// the hidden frame, attaches its DialogState, then adds the items, sends WM_INITDIALOG and only
// then shows the window. Messages go through DefDlgProcA to the caller's procedure first and to
// DefaultDialogMessage if that declines them. A modal dialog is the same window with a message
// loop around it: EndDialog sets a flag in the shared DialogState, and the loop sees it,
// re-enables the owner and destroys the window. Handlers may destroy the dialog at almost any
// step, hence the repeated IsWindow and StateOf checks.
constexpr int kLogPixels = 96;

LPCSTR ClassOfItem(const DLGITEMTEMPLATEEX& item) {
    // A class name in the template wins over the atom. An atom not listed below gives null, which
    // CreateItems passes on to CreateWindowExA.
    if (item.windowClass) return item.windowClass;
    switch (item.classAtom) {
    case DLG_CLASS_BUTTON:
        return WC_BUTTONA;
    case DLG_CLASS_STATIC:
        return WC_STATICA;
    case DLG_CLASS_EDIT:
        return "Edit";
    case DLG_CLASS_LISTBOX:
        return "ListBox";
    case DLG_CLASS_SCROLLBAR:
        return "ScrollBar";
    case DLG_CLASS_COMBOBOX:
        return "ComboBox";
    default:
        return nullptr;
    }
}

LOGFONTA TemplateFont(const DLGTEMPLATEEX& dlg) {
    LOGFONTA lf{};
    // Negative means character height rather than cell height. 9 points give MulDiv(9, 96, 72) =
    // 12, so lfHeight is -12 and DialogBaseUnits answers {6, 12}.
    lf.lfHeight = -MulDiv(dlg.pointsize, kLogPixels, 72);
    lf.lfWeight = dlg.weight;
    lf.lfItalic = dlg.italic;
    lf.lfCharSet = dlg.charset;
    const char* face = dlg.typeface ? dlg.typeface : "";
    // One byte is held back for the terminator, which is already there because lf starts zeroed.
    size_t length = std::min(std::strlen(face), size_t{LF_FACESIZE - 1});
    std::memcpy(lf.lfFaceName, face, length);
    return lf;
}

RECT ToPixels(SIZE base, int x, int y, int cx, int cy) {
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. Position and size are rounded separately, so items of equal size stay equal wherever
    // they sit: with base width 6, x = 7 and cx = 7 give left 11 and right 22, although 14 units
    // alone would be 21.
    int left = MulDiv(x, base.cx, 4);
    int top = MulDiv(y, base.cy, 8);
    return RECT{left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

// Where the dialog goes: centred on the screen with DS_CENTER, else at its template position
// in the owner's client area (on the screen with DS_ABSALIGN or without an owner).
RECT PlaceDialog(const DLGTEMPLATEEX& dlg, SIZE base, HWND parent) {
    RECT rect = ToPixels(base, dlg.x, dlg.y, dlg.cx, dlg.cy);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    POINT at{rect.left, rect.top};
    if (dlg.style & DS_CENTER) {
        at = POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    } else if (parent && !(dlg.style & DS_ABSALIGN) && !(dlg.style & WS_CHILD)) {
        // A child dialog is left out because CreateWindowExA takes a child's position relative to
        // its parent's client area already.
        ClientToScreen(parent, &at);
    }
    return RECT{at.x, at.y, at.x + width, at.y + height};
}

DialogState* StateOf(HWND hDlg) { return ControlOf<DialogState>(hDlg); }

bool CreateItems(HWND hDlg, const DLGTEMPLATEEX& dlg, HINSTANCE hInstance, SIZE base, HFONT font) {
    for (WORD i = 0; i < dlg.cDlgItems; ++i) {
        const DLGITEMTEMPLATEEX& item = dlg.items[i];
        RECT r = ToPixels(base, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowExA(item.exStyle, ClassOfItem(item), item.title, item.style | WS_CHILD, r.left,
                                       r.top, r.right - r.left, r.bottom - r.top, hDlg,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), hInstance,
                                       const_cast<void*>(item.creationData));
        if (!control) {
            // One item that can't be created ends the whole dialog unless the template has
            // DS_NOFAILCREATE. The items made so far are not undone here; the caller destroys the
            // dialog and they go with it.
            if (!(dlg.style & DS_NOFAILCREATE)) return false;
            continue;
        }
        if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

// A null start is never found among the stops, so the search falls back to the front of the list.
HWND FirstTabStop(HWND hDlg) { return GetNextDlgTabItem(hDlg, nullptr, FALSE); }

bool IsTabStop(HWND hWnd) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE));
    // Looks at the control's own WS_VISIBLE bit, not at IsWindowVisible, which would be false for
    // every control while the dialog itself is still hidden during creation.
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool ReturnsValueDirectly(UINT msg) {
    // For these messages the procedure's return value is itself the answer, such as a brush. For
    // others it only tells whether the message was handled, and the answer is in DWLP_MSGRESULT.
    return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORBTN && msg <= WM_CTLCOLORSTATIC) || msg == WM_CTLCOLORDLG;
}

LRESULT DefaultId(HWND hDlg) {
    DialogState* state = StateOf(hDlg);
    // An id set with DM_SETDEFID goes before the button styles. Without either the result is 0,
    // whose high word is not DC_HASDEFID.
    if (state && state->defaultId) return MAKELRESULT(state->defaultId, DC_HASDEFID);
    for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16];
        GetClassNameA(child, name, sizeof name);
        DWORD style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
        if (strcasecmp(name, WC_BUTTONA) == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            return MAKELRESULT(GetDlgCtrlID(child), DC_HASDEFID);
        }
    }
    return 0;
}

// On activation the focus goes back where it was in the dialog, else to the first tab stop.
void RestoreFocus(HWND hDlg) {
    HWND focus = GetFocus();
    if (focus && IsChild(hDlg, focus)) return;
    DialogState* state = StateOf(hDlg);
    // The remembered control may have been destroyed, hidden or disabled meanwhile, so it is
    // checked again before it gets the focus.
    HWND target = state && state->savedFocus && IsChild(hDlg, state->savedFocus) && IsTabStop(state->savedFocus)
                      ? state->savedFocus
                      : FirstTabStop(hDlg);
    if (target) {
        SetFocus(target);
    } else if (focus != hDlg) {
        SetFocus(hDlg);
    }
}

LRESULT DefaultDialogMessage(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Null for messages sent from inside CreateWindowExA, since the state is attached only after
    // that call returns; the cases below allow for it.
    DialogState* state = StateOf(hDlg);
    switch (Msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        // Closing acts like pressing Cancel, so the dialog procedure decides what happens;
        // DefWindowProcA would destroy the window at once. The lParam is null when there is no
        // Cancel button.
        PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return DefaultId(hDlg);
    case DM_SETDEFID:
        if (state) state->defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state ? state->font : nullptr);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            RestoreFocus(hDlg);
        } else if (state) {
            HWND focus = GetFocus();
            if (focus && IsChild(hDlg, focus)) state->savedFocus = focus;
        }
        return 0;
    case WM_SETFOCUS:
        if (HWND first = FirstTabStop(hDlg)) SetFocus(first);
        return 0;
    case WM_NCDESTROY:
        // This is the window's last message and its controls are gone by now, so nothing still
        // draws with the font. A font the dialog didn't create is left alone.
        if (state && state->ownsFont && state->font) DeleteObject(state->font);
        if (state) state->font = nullptr;
        return DefWindowProcA(hDlg, Msg, wParam, lParam);
    default:
        return DefWindowProcA(hDlg, Msg, wParam, lParam);
    }
}

}  // namespace

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    if (proc) {
        // Cleared first, so a procedure that handles the message without setting a result answers
        // 0 and not the result of an earlier message.
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        // If the procedure destroyed the dialog, the default handling must not run on the dead
        // handle, even when the procedure returned FALSE.
        if (handled || !IsWindow(hDlg)) {
            if (ReturnsValueDirectly(Msg)) return handled;
            return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
        }
    }
    return DefaultDialogMessage(hDlg, Msg, wParam, lParam);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    // 0xFFFF marks the extended template layout, the only one read here. A template without items
    // may leave the item pointer null.
    if (!lpTemplate || lpTemplate->signature != 0xFFFF || (lpTemplate->cDlgItems && !lpTemplate->items)) {
        qel::FailWith(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const DLGTEMPLATEEX& dlg = *lpTemplate;
    auto state = std::make_unique<DialogState>();
    if (dlg.style & DS_SETFONT) {
        LOGFONTA lf = TemplateFont(dlg);
        state->font = CreateFontIndirectA(&lf);
        state->ownsFont = state->font != nullptr;
        state->baseUnits = qel::DialogBaseUnits(lf);
    }
    SIZE base = state->baseUnits;
    RECT rect = PlaceDialog(dlg, base, hWndParent);
    // Base units and font are copied out because state is moved into the window record below and
    // is null from then on.
    HFONT font = state->font;
    HWND hDlg = CreateWindowExA(dlg.exStyle, dlg.windowClass ? dlg.windowClass : WC_DIALOG, dlg.title,
                                dlg.style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, hWndParent, nullptr, hInstance, nullptr);
    if (!hDlg) {
        // The state was never attached to a window, so no WM_NCDESTROY will free the font and it
        // has to be deleted here.
        if (state->ownsFont) DeleteObject(font);
        return nullptr;
    }
    if (Window* window = FindOwn(hDlg)) {
        auto lock = Lock();
        window->control = std::move(state);
    }
    // Set after creation, so the caller's procedure doesn't see the creation messages; WM_SETFONT
    // is the first one sent to it from here.
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(lpDialogFunc));
    if (font) SendMessageA(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!CreateItems(hDlg, dlg, hInstance, base, font)) {
        // The state is attached by now, so destroying the window also frees the font, through
        // WM_NCDESTROY.
        DestroyWindow(hDlg);
        return nullptr;
    }
    HWND first = FirstTabStop(hDlg);
    if (SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), dwInitParam) && IsWindow(hDlg)) {
        // Looked up again, because the handler may have shown, hidden, enabled or disabled
        // controls since the first search.
        if ((first = FirstTabStop(hDlg))) SetFocus(first);
    }
    if (IsWindow(hDlg) && (dlg.style & WS_VISIBLE)) ShowWindow(hDlg, SW_SHOWNORMAL);
    return IsWindow(hDlg) ? hDlg : nullptr;
}

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    HRSRC resource = FindResourceA(hInstance, lpTemplateName, RT_DIALOG);
    if (!resource) return nullptr;
    // A resource that can't be loaded arrives as a null template and is refused by the check in
    // CreateDialogIndirectParamA.
    auto dlg = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(hInstance, resource)));
    return CreateDialogIndirectParamA(hInstance, dlg, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    HWND hDlg = CreateDialogIndirectParamA(hInstance, hDialogTemplate, hWndParent, lpDialogFunc, dwInitParam);
    if (!hDlg) return -1;
    // The top-level window is disabled, even if the caller passed one of its children. An owner
    // that was already disabled, say by an outer modal dialog, is not enabled at the end.
    HWND owner = hWndParent ? GetAncestor(hWndParent, GA_ROOT) : nullptr;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    DialogState* state = StateOf(hDlg);
    if (state && !state->ended) ShowWindow(hDlg, SW_SHOW);
    MSG msg;
    // The state is fetched anew each round, because a handler may have destroyed the dialog and
    // its state with it; the result is then -1.
    while ((state = StateOf(hDlg)) && !state->ended) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
            break;
        }
        if (!IsDialogMessageA(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = state ? state->result : -1;
    // Enabled before the dialog goes away, so that activation can return to the owner; a disabled
    // window would be passed over for another one.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    DestroyWindow(hDlg);
    return result;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogState* state = StateOf(hDlg);
    if (!state) return FALSE;
    // Only marks the end and hides the window. The modal loop destroys it after the current
    // message, so the calling handler can still use hDlg; a modeless dialog stays alive until its
    // owner destroys it.
    state->ended = true;
    state->result = nResult;
    ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    DialogState* state = StateOf(hDlg);
    if (!state || !lpRect) return FALSE;
    SIZE base = state->baseUnits;
    *lpRect = RECT{MulDiv(lpRect->left, base.cx, 4), MulDiv(lpRect->top, base.cy, 8), MulDiv(lpRect->right, base.cx, 4),
                   MulDiv(lpRect->bottom, base.cy, 8)};
    return TRUE;
}

// The system font's base units, for dialogs without DS_SETFONT.
LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(8, 16); }

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SetWindowTextA(item, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) {
        // A missing item leaves an empty string, so the buffer can be read without testing the
        // result.
        if (lpString && cchMax > 0) lpString[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, lpString, cchMax));
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // hCtl is listed even if it is no tab stop, so that the search can start from its place.
        if (IsTabStop(child) || child == hCtl) stops.push_back(child);
    }
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), hCtl);
    if (it == stops.end()) return bPrevious ? stops.back() : stops.front();
    size_t index = static_cast<size_t>(it - stops.begin());
    for (size_t step = 1; step <= stops.size(); ++step) {
        // Wraps at both ends: with three entries, next from 2 is (2 + 1) % 3 = 0 and previous from
        // 0 is (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned subtraction from
        // going below zero. The last step comes back to hCtl itself.
        size_t next = bPrevious ? (index + stops.size() - step) % stops.size() : (index + step) % stops.size();
        if (IsTabStop(stops[next])) return stops[next];
    }
    return nullptr;
}
