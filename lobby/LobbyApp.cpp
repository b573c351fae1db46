/*
 * Turns messages to the hidden main window into fields that are read later: finished kinds, an
 * expired timeout, a signal number. The handlers only record, except that the signal handler also
 * ends the running message loop. A timeout is held as a deadline, which one window timer or a
 * chain of them leads up to.
 */
#include "lobby/LobbyApp.h"

#include <algorithm>

#include "lobby/HostInterface.h"
#include "lobby/SignalForwarder.h"

namespace lobby {

BEGIN_MESSAGE_MAP(CLobbyMainWnd, CWnd)
    ON_MESSAGE(WM_DOWNLOAD_FINISH, &CLobbyMainWnd::OnDownLoadFinish)
    ON_MESSAGE(CSignalForwarder::kSignalMessage, &CLobbyMainWnd::OnSignal)
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CLobbyMainWnd::CreateHidden() {
    return CreateEx(0, nullptr, "lobby", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr);
}

void CLobbyMainWnd::ArmTimeout(std::chrono::milliseconds timeout) {
    if (timeout <= std::chrono::milliseconds::zero()) return;
    m_Deadline = std::chrono::steady_clock::now() + timeout;
    ArmTimerTowardsDeadline();
}

void CLobbyMainWnd::ArmTimerTowardsDeadline() {
    // Rounded up, so that the timer does not fire just short of the deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(m_Deadline - std::chrono::steady_clock::now());
    // For 30 days, 2592000000 ms, the first timer runs 2147483647 ms and the next the remaining
    // 444516353.
    long long step = std::min<long long>(left.count(), USER_TIMER_MAXIMUM);
    SetTimer(kTimeoutTimer, static_cast<UINT>(step), nullptr);
}

LRESULT CLobbyMainWnd::OnDownLoadFinish(WPARAM wParam, LPARAM) {
    m_FinishedKinds.push_back(static_cast<WORD>(wParam));
    return 0;
}

LRESULT CLobbyMainWnd::OnSignal(WPARAM wParam, LPARAM) {
    // Only a loop other than the request loop dispatches this: end that loop, and let the
    // request loop (if it runs again) end as for a signal.
    m_nSignal = static_cast<int>(wParam);
    PostQuitMessage(0);
    return 0;
}

void CLobbyMainWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimeoutTimer) return CWnd::OnTimer(nIDEvent);
    // Setting a timer with the same id replaces the running one, so only one is ever pending.
    if (std::chrono::steady_clock::now() < m_Deadline) return ArmTimerTowardsDeadline();
    KillTimer(kTimeoutTimer);
    m_bTimedOut = true;
}

bool CLobbyApp::MakeMainWindow() {
    if (!m_MainWnd.CreateHidden()) return false;
    m_pMainWnd = &m_MainWnd;
    return true;
}

void CLobbyApp::DestroyMainWindow() {
    // Cleared first, so that m_pMainWnd is not left pointing at a destroyed window.
    m_pMainWnd = nullptr;
    if (m_MainWnd.GetSafeHwnd()) m_MainWnd.DestroyWindow();
}

}  // namespace lobby
