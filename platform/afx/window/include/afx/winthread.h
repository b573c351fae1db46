// CWinThread and CWinApp: a thread's framework object, its main window and its message pump.
// The first CWinThread made on a thread becomes that thread's object (AfxGetThread). The pump
// takes each message, lets PreTranslateMessage see it (along the window's parent chain to the
// main window, then the dialog manager for a dialog without a framework object) and
// dispatches what nobody handled. A host that runs its own GetMessageA loop calls
// AfxPreTranslateMessage before dispatching, as Win32 hosts of framework modules do.
#pragma once

#include "afx/cwnd.h"

class QEL_API CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd{nullptr};
    CWnd* m_pActiveWnd{nullptr};
    DWORD m_nThreadID{0};
    BOOL m_bAutoDelete{FALSE};
    MSG m_msgCur{};

    virtual int ExitInstance();
    // Pumps until WM_QUIT; returns ExitInstance's result (WM_QUIT's code by default).
    virtual int Run();
    // Takes and handles one message; FALSE for WM_QUIT.
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Idle work between messages; the default drops the thread's temporary objects.
    virtual BOOL OnIdle(LONG lCount);
    virtual CWnd* GetMainWnd();
};

class QEL_API CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCSTR m_pszAppName{nullptr};
    HINSTANCE m_hInstance{nullptr};
};

// The calling thread's framework thread object, or null.
QEL_EXTERN_C QEL_API CWinThread* AfxGetThread();
// The process's application object, or null.
QEL_EXTERN_C QEL_API CWinApp* AfxGetApp();
QEL_EXTERN_C QEL_API CWnd* AfxGetMainWnd();
// The application's name: the application object's m_pszAppName, or else the main program's
// file name without its directory and extension.
QEL_EXTERN_C QEL_API LPCSTR AfxGetAppName();
// The pump's pre-translation for a message of the calling thread; TRUE when handled.
QEL_EXTERN_C QEL_API BOOL AfxPreTranslateMessage(MSG* pMsg);
