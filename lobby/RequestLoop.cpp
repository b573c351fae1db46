#include "lobby/RequestLoop.h"

#include "lobby/SignalForwarder.h"

namespace lobby {

int CRequestLoop::Run() {
    while (AnyRunning()) {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            // WM_QUIT: the module is ending the process, or a signal ended a modal loop.
            int signal = m_MainWnd.m_nSignal;
            StopAll(signal ? EOutcome::Cancelled : EOutcome::FailedDownload);
            return signal;
        }
        if (msg.hwnd == m_MainWnd.GetSafeHwnd() && msg.message == CSignalForwarder::kSignalMessage) {
            StopAll(EOutcome::Cancelled);
            return static_cast<int>(msg.wParam);
        }
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        TakeFinishedKinds();
        if (m_MainWnd.m_bTimedOut) {
            StopAll(EOutcome::TimedOut);
            return 0;
        }
        CheckSlots();
        if (m_AfterMessage) m_AfterMessage();
    }
    return 0;
}

bool CRequestLoop::AnyRunning() const {
    for (const CRequestWatch* watch : m_Watches)
        if (watch->Running()) return true;
    return false;
}

void CRequestLoop::TakeFinishedKinds() {
    for (WORD kind : m_MainWnd.m_FinishedKinds)
        for (CRequestWatch* watch : m_Watches) watch->OnFinished(kind);
    m_MainWnd.m_FinishedKinds.clear();
}

void CRequestLoop::CheckSlots() {
    // The module posts WM_DOWNLOAD_FINISH in the tick that frees the slot: while one waits,
    // a free slot may yet be an installed request.
    MSG peek;
    bool finishWaiting =
        PeekMessageA(&peek, m_MainWnd.GetSafeHwnd(), WM_DOWNLOAD_FINISH, WM_DOWNLOAD_FINISH, PM_NOREMOVE) != FALSE;
    for (CRequestWatch* watch : m_Watches) watch->Check(m_View, finishWaiting);
}

void CRequestLoop::StopAll(EOutcome outcome) {
    if (!AnyRunning()) return;
    if (m_BeforeClose) m_BeforeClose();
    if (m_View.AnySlotBusy()) m_View.PressClose();
    for (CRequestWatch* watch : m_Watches) watch->End(outcome);
}

}  // namespace lobby
