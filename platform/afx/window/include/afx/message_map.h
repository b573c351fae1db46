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
    AfxSig_l_wl,      // LRESULT (WPARAM, LPARAM)        ON_MESSAGE
    AfxSig_cmd,       // void ()                         WM_COMMAND handlers
};

class CDC;

// The handler of an entry, in the shape its signature names.
union AfxHandler {
    void (CWnd::*vv)();
    void (CWnd::*v_up)(UINT_PTR);
    BOOL (CWnd::*b_D)(CDC*);
    void (CWnd::*v_u_p)(UINT, CPoint);
    LRESULT (CWnd::*l_wl)(WPARAM, LPARAM);

    constexpr AfxHandler() : vv(nullptr) {}
    constexpr AfxHandler(void (CWnd::*f)()) : vv(f) {}
    constexpr AfxHandler(void (CWnd::*f)(UINT_PTR)) : v_up(f) {}
    constexpr AfxHandler(BOOL (CWnd::*f)(CDC*)) : b_D(f) {}
    constexpr AfxHandler(void (CWnd::*f)(UINT, CPoint)) : v_u_p(f) {}
    constexpr AfxHandler(LRESULT (CWnd::*f)(WPARAM, LPARAM)) : l_wl(f) {}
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
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnMouseLeave)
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
