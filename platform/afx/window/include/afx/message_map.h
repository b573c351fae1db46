// Message maps: each window class keeps a small table of (message, notification code, control
// id, handler) and a link to its base class's table. CWnd::OnWndMsg walks the tables from the
// most derived class down and calls the first handler that matches; a message nobody maps
// goes to the default processing. Tables are built once, on first use; any thread may read.
//
// In a class:  DECLARE_MESSAGE_MAP()
// In its file: BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//                  ON_WM_TIMER()
//                  ON_WM_PAINT()
//                  ON_BN_CLICKED(IDC_CLOSE, &CMyDialog::OnBnClickedClose)
//              END_MESSAGE_MAP()
#pragma once

#include "afx/geometry.h"
#include "afx/object.h"
#include "win32/window_defs.h"

class CCmdTarget;
class CWnd;

// Handler shapes: how OnWndMsg unpacks wParam and lParam for the handler.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_vv,        // void ()
    AfxSig_v_up,      // void (UINT_PTR)                 OnTimer
    AfxSig_b_D,       // BOOL (CDC*)                     OnEraseBkgnd
    AfxSig_v_u_p,     // void (UINT, CPoint)             mouse messages
    AfxSig_v_uuu,     // void (UINT, UINT, UINT)         OnKeyDown, OnKeyUp, OnChar
    AfxSig_v_uii,     // void (UINT, int, int)           OnSize
    AfxSig_i_cs,      // int (LPCREATESTRUCT)            OnCreate
    AfxSig_l_wl,      // LRESULT (WPARAM, LPARAM)        ON_MESSAGE
    AfxSig_v_W,       // void (CWnd*)                    OnSetFocus, OnKillFocus
    AfxSig_v_bu,      // void (BOOL, UINT)               OnShowWindow
    AfxSig_h_DWu,     // HBRUSH (CDC*, CWnd*, UINT)      OnCtlColor
    AfxSig_cmd,       // void ()                         WM_COMMAND handlers
};

class CDC;

// The handler of an entry, in the shape its signature names.
union AfxHandler {
    void (CWnd::*vv)();
    void (CWnd::*v_up)(UINT_PTR);
    BOOL (CWnd::*b_D)(CDC*);
    void (CWnd::*v_u_p)(UINT, CPoint);
    void (CWnd::*v_uuu)(UINT, UINT, UINT);
    void (CWnd::*v_uii)(UINT, int, int);
    int (CWnd::*i_cs)(LPCREATESTRUCT);
    LRESULT (CWnd::*l_wl)(WPARAM, LPARAM);
    void (CWnd::*v_W)(CWnd*);
    void (CWnd::*v_bu)(BOOL, UINT);
    HBRUSH (CWnd::*h_DWu)(CDC*, CWnd*, UINT);

    constexpr AfxHandler() : vv(nullptr) {}
    constexpr AfxHandler(void (CWnd::*f)()) : vv(f) {}
    constexpr AfxHandler(void (CWnd::*f)(UINT_PTR)) : v_up(f) {}
    constexpr AfxHandler(BOOL (CWnd::*f)(CDC*)) : b_D(f) {}
    constexpr AfxHandler(void (CWnd::*f)(UINT, CPoint)) : v_u_p(f) {}
    constexpr AfxHandler(void (CWnd::*f)(UINT, UINT, UINT)) : v_uuu(f) {}
    constexpr AfxHandler(void (CWnd::*f)(UINT, int, int)) : v_uii(f) {}
    constexpr AfxHandler(int (CWnd::*f)(LPCREATESTRUCT)) : i_cs(f) {}
    constexpr AfxHandler(LRESULT (CWnd::*f)(WPARAM, LPARAM)) : l_wl(f) {}
    constexpr AfxHandler(void (CWnd::*f)(CWnd*)) : v_W(f) {}
    constexpr AfxHandler(void (CWnd::*f)(BOOL, UINT)) : v_bu(f) {}
    constexpr AfxHandler(HBRUSH (CWnd::*f)(CDC*, CWnd*, UINT)) : h_DWu(f) {}
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    AfxHandler pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* GetThisMessageMap();        \
    virtual const AFX_MSGMAP* GetMessageMap() const;     \
                                                         \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                   \
        typedef theClass ThisClass [[maybe_unused]];                                    \
        typedef baseClass TheBaseClass;                                                 \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                         \
    {0, 0, 0, 0, AfxSig_end, AfxHandler()}                                             \
    }                                                                             \
    ;                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                           \
    }

// A handler of type void (CWnd::*)(args) stored in an entry.
#define AFX_MSG_ENTRY(msg, sig, type, fn) \
    {msg, 0, 0, 0, sig, AfxHandler(static_cast<type>(fn))},

#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnPaint)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, AfxSig_v_up, void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, AfxSig_b_D, BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)
#define ON_WM_LBUTTONDOWN() \
    AFX_MSG_ENTRY(WM_LBUTTONDOWN, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() \
    AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() \
    AFX_MSG_ENTRY(WM_RBUTTONDOWN, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnMouseLeave)
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyUp)
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar)
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, AfxSig_v_uii, void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, AfxSig_i_cs, int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnDestroy)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnClose)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, AfxSig_v_W, void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, AfxSig_v_W, void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus)
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, AfxSig_v_bu, void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)
// Stands for all WM_CTLCOLOR* messages.
#define ON_WM_CTLCOLOR() \
    AFX_MSG_ENTRY(WM_CTLCOLORBTN, AfxSig_h_DWu, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)
#define ON_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, AfxSig_l_wl, LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)

// WM_COMMAND: a notification code from a control (or 0, a menu or accelerator command, which
// a button's BN_CLICKED shares) and a control id. memberFxn is &Class::Handler.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                      \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_cmd, \
     AfxHandler(static_cast<void (CWnd::*)()>(memberFxn))},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// The root of the classes that have message maps.
class QEL_API CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
