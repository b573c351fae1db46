// The host's message loop while requests run: takes each message, lets the framework
// pre-translate it, dispatches it, then looks at what it changed (a WM_DOWNLOAD_FINISH that
// reached the main window, a freed slot, the timeout timer). It ends when every request has
// ended, at the timeout, or at a forwarded signal; the last two press the window's close
// button first, so the transfers are cancelled and their ".DTM" files deleted. UI thread.
#pragma once

#include <functional>
#include <vector>

#include "lobby/LobbyApp.h"
#include "lobby/MissionView.h"
#include "lobby/RequestWatch.h"

namespace lobby {

class CRequestLoop {
public:
    CRequestLoop(CLobbyMainWnd& mainWnd, const CMissionView& view) : m_MainWnd(mainWnd), m_View(view) {}

    void Watch(CRequestWatch& watch) { m_Watches.push_back(&watch); }
    // Called after every message (progress, screenshots).
    std::function<void()> m_AfterMessage;
    // Called when the host is about to press the close button (timeout, signal).
    std::function<void()> m_BeforeClose;

    // Runs until no watched request is running; returns the forwarded signal that ended the
    // loop, or 0.
    int Run();

private:
    bool AnyRunning() const;
    void TakeFinishedKinds();
    void CheckSlots();
    void StopAll(EOutcome outcome);

    CLobbyMainWnd& m_MainWnd;
    const CMissionView& m_View;
    std::vector<CRequestWatch*> m_Watches;
};

}  // namespace lobby
