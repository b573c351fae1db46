// CWnd: binding objects to windows, the framework's window procedure, creation and the
// pre-translation walk.
#include "afx/cwnd.h"

#include <mutex>

#include "afx/extension.h"
#include "thread_state.h"

using qel::afx::State;

namespace {

constexpr const char* kDefaultClass = "AfxWnd";

// The class procedure is plain DefWindowProcA; AfxWndProc comes in per window when
// SubclassOnCreate runs.
void RegisterDefaultClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = DefWindowProcA;
        // A class brush given as a system colour is its index plus 1, so that colour 0 does not
        // read as no brush.
        cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        cls.lpszClassName = kDefaultClass;
        RegisterClassA(&cls);
    });
}

bool SubclassOnCreate(HWND hWnd, void* context) {
    static_cast<CWnd*>(context)->SubclassWindow(hWnd);
    return true;
}

}  // namespace

namespace qel::afx {
void HookWindowCreate(CWnd* pWnd) { qel::SetCreationHook(SubclassOnCreate, pWnd); }
void UnhookWindowCreate() { qel::SetCreationHook(nullptr, nullptr); }
}  // namespace qel::afx

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, AfxHandler()}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// The window goes with the object: first unhooked, so that its last messages do not reach a
// half-destroyed object.
CWnd::~CWnd() {
    if (!m_hWnd) return;
    HWND hWnd = m_hWnd;
    // The old procedure goes back only if ours is still the outermost. Had someone subclassed the
    // window after us, writing m_pfnSuper would cut that procedure out.
    if (m_pfnSuper && GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc)) {
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    Detach();
    // Windows lets only the creating thread destroy a window; 0 means that the handle is no longer
    // valid.
    DWORD thread = GetWindowThreadProcessId(hWnd, nullptr);
    if (thread && thread == GetCurrentThreadId()) ::DestroyWindow(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? qel::afx::PermanentWindow(hWnd) : nullptr; }

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    auto& temps = State().tempWindows;
    // One temporary per handle and thread: later calls give the same object until
    // DeleteTemporaryObjects, so the pointer is not for keeping.
    auto& slot = temps[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hWndNew) {
    // Keeps the binding one to one: neither object nor window is bound twice.
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew)) return FALSE;
    m_hWnd = hWndNew;
    qel::afx::RegisterWindow(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) qel::afx::UnregisterWindow(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach comes before the procedure is swapped, because AfxWndProc looks the object up in the
    // map and hands messages to DefWindowProcA when it finds none, bypassing the window's own
    // procedure.
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // If AfxWndProc was already installed, storing it here would make DefWindowProc call it again
    // without end.
    if (previous != &AfxWndProc) m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent || !pParent->m_hWnd) return FALSE;
    HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return control ? SubclassWindow(control) : FALSE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd) return FALSE;
    if (!lpszClassName) {
        RegisterDefaultClass();
        lpszClassName = kDefaultClass;
    }
    qel::afx::HookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                  hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
    qel::afx::UnhookWindowCreate();
    // m_hWnd is set by SubclassWindow through the hook, so this asks both that the window exists
    // and that it is bound to this object.
    return hWnd && m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
    HWND hWnd = m_hWnd;
    if (!hWnd) return FALSE;
    BOOL destroyed = ::DestroyWindow(hWnd);
    if (m_hWnd == hWnd && !::IsWindow(hWnd)) Detach();  // not subclassed: no WM_NCDESTROY reached us
    return destroyed;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the window it is for, then to each parent up to and including hWndStop,
// passing over windows without a permanent object. The first TRUE ends the walk.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg ? pMsg->hwnd : nullptr; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // The message as it arrived, even if the handler changed its own arguments; AfxCallWndProc
    // keeps it.
    const MSG& msg = State().lastSent;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    MSG& current = State().lastSent;
    // A handler can send further messages, which come back through here on the same thread;
    // without the saved copy, Default called after such a send would pass on the wrong message.
    MSG saved = current;
    current = MSG{hWnd, nMsg, wParam, lParam, 0, {}};
    LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
    State().lastSent = saved;
    if (nMsg == WM_NCDESTROY && pWnd->m_hWnd == hWnd) {
        // WM_NCDESTROY is the last message of a window, so the object is unbound here and can be
        // bound to another one. pWnd may not be used after PostNcDestroy; result is a local.
        pWnd->m_pfnSuper = nullptr;
        pWnd->Detach();
        pWnd->PostNcDestroy();  // may delete the object
    }
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}
