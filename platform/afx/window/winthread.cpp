// CWinThread, CWinApp and the framework's message pump.
#include "afx/winthread.h"

#include <strings.h>

#include <string>

#include "thread_state.h"

namespace {

// Runs a thread's message loop and answers which thread object and application object are current.
// Run idles while the queue is empty, PumpMessage fetches one message, and PreTranslateMessage may
// consume it before it is translated and dispatched. A thread object enters the per-thread state
// in its constructor, so it has to be constructed on the thread it serves. AfxPreTranslateMessage
// looks it up there and falls back to the bare parent-chain walk on a thread that has none.
CWinApp* g_app = nullptr;

bool IsPlainDialog(HWND hWnd) {
    char name[16];
    // A longer class name is cut to 15 characters, which still cannot equal the six of the dialog
    // class.
    return hWnd && !CWnd::FromHandlePermanent(hWnd) && GetClassNameA(hWnd, name, sizeof name) &&
           strcasecmp(name, "#32770") == 0;
}

// The parent chain's PreTranslateMessage up to hWndStop, then the dialog manager for a dialog
// that no framework object answers for.
BOOL PreTranslate(HWND hWndStop, MSG* pMsg) {
    if (!pMsg || !pMsg->hwnd) return FALSE;
    if (CWnd::WalkPreTranslateTree(hWndStop, pMsg)) return TRUE;
    HWND root = GetAncestor(pMsg->hwnd, GA_ROOT);
    return IsPlainDialog(root) ? IsDialogMessageA(root, pMsg) : FALSE;
}

}  // namespace

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()) {
    auto& state = qel::afx::State();
    if (!state.thread) state.thread = this;
}

CWinThread::~CWinThread() {
    auto& state = qel::afx::State();
    // A later object on the same thread was not recorded, so its end must leave the first one in
    // place.
    if (state.thread == this) state.thread = nullptr;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinThread::Run() {
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        // PM_NOREMOVE leaves the message for PumpMessage. The default OnIdle returns FALSE, so one
        // idle call is made and GetMessageA then blocks; an override returning TRUE is called
        // again, with a higher count, while the queue stays empty.
        while (!PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        if (!PumpMessage()) return ExitInstance();
        idleCount = 0;
    }
}

BOOL CWinThread::PumpMessage() {
    if (!GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    CWnd* main = GetMainWnd();
    return PreTranslate(main ? main->m_hWnd : nullptr, pMsg);
}

BOOL CWinThread::OnIdle(LONG) {
    // A pointer to a temporary wrapper does not survive this, so it must not be kept across an
    // idle pass.
    qel::afx::DeleteTemporaryObjects();
    return FALSE;
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName), m_hInstance(GetModuleHandleA(nullptr)) {
    if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

CWinThread* AfxGetThread() { return qel::afx::State().thread; }

CWinApp* AfxGetApp() { return g_app; }

LPCSTR AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName) return app->m_pszAppName;
    static const std::string programName = [] {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, sizeof(path));
        std::string name = path;
        size_t slash = name.rfind('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
        size_t dot = name.rfind('.');
        // Only the last extension goes, and a leading dot stays: "/opt/demo.app.bin" gives
        // "demo.app", ".tool" stays ".tool".
        if (dot != std::string::npos && dot > 0) name.erase(dot);
        return name;
    }();
    return programName.c_str();
}

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->PreTranslateMessage(pMsg) : PreTranslate(nullptr, pMsg);
}
