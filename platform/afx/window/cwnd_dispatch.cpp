// CWnd's message map walk and the default handlers that the map macros name.
#include "afx/cwnd.h"
#include "afx/dc.h"
#include "afx/dialog.h"

namespace {

bool IsCtlColor(UINT message) {
    return message == WM_CTLCOLORDLG || (message >= WM_CTLCOLORBTN && message <= WM_CTLCOLORSTATIC);
}

constexpr UINT kCtlColorFirst = 0x0132;  // WM_CTLCOLORMSGBOX: nCtlColor counts from it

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
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), IsCtlColor(message) ? WM_CTLCOLORBTN : message);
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
    case AfxSig_v_uuu:
        (this->*f.v_uuu)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_uii:
        (this->*f.v_uii)(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_i_cs:
        result = (this->*f.i_cs)(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_l_wl:
        result = (this->*f.l_wl)(wParam, lParam);
        break;
    case AfxSig_v_W:
        (this->*f.v_W)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_v_bu:
        (this->*f.v_bu)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_h_DWu:
        result = reinterpret_cast<LRESULT>((this->*f.h_DWu)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                             CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                             message - kCtlColorFirst));
        break;
    default:
        return FALSE;
    }
    *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const AFX_MSGMAP_ENTRY* e = FindCommand(GetMessageMap(), HIWORD(wParam), LOWORD(wParam));
    if (!e) return FALSE;
    (this->*e->pfn.vv)();
    return TRUE;
}

void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}
