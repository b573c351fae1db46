// CWnd's message map walk and the default handlers that the map macros name.
#include "afx/cwnd.h"
#include "afx/dc.h"
#include "afx/dialog.h"

namespace {

// Routes a window message to a member function by walking the class's message map, starting with
// its own table and going on through each base table until the chain ends. OnWndMsg sends
// WM_COMMAND through OnCommand and FindCommand, and everything else through FindEntry and a switch
// that unpacks wParam and lParam for the handler's signature. A FALSE return from OnWndMsg leaves
// *pResult untouched.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == message && e->nSig != AfxSig_cmd) return e;
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* FindCommand(const AFX_MSGMAP* map, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // The ID range is inclusive at both ends: an entry for 100 to 110 takes 105 and 110
            // but not 111.
            if (e->nMessage == WM_COMMAND && e->nSig == AfxSig_cmd && e->nCode == code && id >= e->nID &&
                id <= e->nLastID) {
                return e;
            }
        }
    }
    return nullptr;
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message);
    if (!e) return FALSE;
    const AfxHandler& f = e->pfn;
    LRESULT result = 0;
    switch (e->nSig) {
    case AfxSig_vv:
        (this->*f.vv)();
        break;
    case AfxSig_v_up:
        (this->*f.v_up)(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_b_D:
        result = (this->*f.b_D)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_v_u_p:
        (this->*f.v_u_p)(static_cast<UINT>(wParam), CPoint(lParam));
        break;
    case AfxSig_l_wl:
        result = (this->*f.l_wl)(wParam, lParam);
        break;
    default:
        return FALSE;
    }
    *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The high word is the notification code and the low word the ID: wParam 0x00000001 gives code
    // 0 and ID 1, IDOK, which CDialog's map routes to OnOK.
    const AFX_MSGMAP_ENTRY* e = FindCommand(GetMessageMap(), HIWORD(wParam), LOWORD(wParam));
    if (!e) return FALSE;
    (this->*e->pfn.vv)();
    return TRUE;
}

// Default() works on the message being handled, not on the handler's arguments, so calling one of
// these with altered values does not change the outcome.
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}
