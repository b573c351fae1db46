// SIGINT and SIGTERM as window messages. BlockSignals, called first thing in main while the
// process has one thread, blocks them in every thread made later (the module's workers, the
// demo's server); Start then runs a thread that waits for them with sigwait and posts
// kSignalMessage (wParam: the signal) to the UI thread's queue, so the request loop handles a
// signal between two messages like any other event. The destructor stops that thread.
#pragma once

#include <thread>

#include "win32/windows.h"

namespace lobby {

class CSignalForwarder {
public:
    static constexpr UINT kSignalMessage = WM_APP + 1;

    static void BlockSignals();

    CSignalForwarder() = default;
    ~CSignalForwarder();
    CSignalForwarder(const CSignalForwarder&) = delete;
    CSignalForwarder& operator=(const CSignalForwarder&) = delete;

    void Start(DWORD dwUiThreadId);

private:
    std::thread m_Thread;
};

}  // namespace lobby
