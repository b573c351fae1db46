// SIGINT and SIGTERM as window messages. BlockSignals, called first thing in main while the
// process has one thread, blocks them in every thread made later (the module's workers, the
// demo's server); Start then runs a thread that waits for them with sigwait and posts
// kSignalMessage (wParam: the signal) to the host's main window, so the request loop handles a
// signal between two messages like any other event. A window message, not a thread message:
// a modal loop of the module (the update notice) dispatches it to the main window instead of
// dropping it. The destructor stops that thread.
#pragma once

#include <functional>
#include <thread>

#include "win32/windows.h"

namespace lobby {

class CSignalForwarder {
public:
    static constexpr UINT kSignalMessage = WM_APP + 1;

    static void BlockSignals();
    // Undoes BlockSignals in the calling thread, for a command that starts no thread: the
    // signals then end the process as their default action does.
    static void UnblockSignals();

    CSignalForwarder() = default;
    ~CSignalForwarder();
    CSignalForwarder(const CSignalForwarder&) = delete;
    CSignalForwarder& operator=(const CSignalForwarder&) = delete;

    // hMainWnd: the UI thread's main window, which lives longer than this object. onSignal,
    // when given, is called on the forwarding thread after each post (it must outlive this
    // object too).
    void Start(HWND hMainWnd, std::function<void(int)> onSignal = {});

private:
    std::thread m_Thread;
};

}  // namespace lobby
