// The host's application object and main window, as a lobby has them: CLobbyApp is the
// thread's CWinApp (so AfxGetThread finds it and the module's window gets the main window as
// its owner), CLobbyMainWnd is a hidden top-level window that collects what reaches it:
// WM_DOWNLOAD_FINISH by kind id, the host's own timeout timer, and a forwarded signal that a
// modal loop dispatched (the request loop takes signals before dispatching; any other loop,
// such as the update notice's, is ended with WM_QUIT). UI thread only; the request loop reads
// and clears what was collected after every dispatched message.
#pragma once

#include <chrono>
#include <vector>

#include "afx/afx.h"

namespace lobby {

class CLobbyMainWnd : public CWnd {
public:
    static constexpr UINT_PTR kTimeoutTimer = 1;

    BOOL CreateHidden();
    // Sets m_bTimedOut once the timeout has passed; 0 starts none. A window timer counts at
    // most USER_TIMER_MAXIMUM milliseconds (under 25 days), so a longer timeout is kept as a
    // deadline and the timer armed again until it is reached.
    void ArmTimeout(std::chrono::milliseconds timeout);

    std::vector<WORD> m_FinishedKinds;
    bool m_bTimedOut{false};
    int m_nSignal{0};  // a signal that ended a modal loop

protected:
    afx_msg LRESULT OnDownLoadFinish(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSignal(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void ArmTimerTowardsDeadline();

    std::chrono::steady_clock::time_point m_Deadline;
};

class CLobbyApp : public CWinApp {
public:
    CLobbyApp() : CWinApp("lobby") {}
    // Makes the main window; false when the window system refuses.
    bool MakeMainWindow();
    void DestroyMainWindow();
    CLobbyMainWnd& MainWindow() { return m_MainWnd; }

private:
    CLobbyMainWnd m_MainWnd;
};

}  // namespace lobby
