#include "lobby/SignalForwarder.h"

#include <pthread.h>
#include <signal.h>

namespace lobby {

namespace {
// SIGUSR2 only ends the forwarding thread.
constexpr int kStopSignal = SIGUSR2;

sigset_t ForwardedSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, kStopSignal);
    return signals;
}
}  // namespace

void CSignalForwarder::BlockSignals() {
    sigset_t signals = ForwardedSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void CSignalForwarder::UnblockSignals() {
    sigset_t signals = ForwardedSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

CSignalForwarder::~CSignalForwarder() {
    // An object that was never started has no thread to stop.
    if (!m_Thread.joinable()) return;
    // The signal is blocked in that thread, so it stays pending until sigwait takes it, even if
    // sent early.
    pthread_kill(m_Thread.native_handle(), kStopSignal);
    m_Thread.join();
}

void CSignalForwarder::Start(HWND hMainWnd, std::function<void(int)> onSignal) {
    m_Thread = std::thread([hMainWnd, onSignal = std::move(onSignal)] {
        sigset_t signals = ForwardedSignals();
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) continue;
            if (signal == kStopSignal) return;
            PostMessageA(hMainWnd, kSignalMessage, static_cast<WPARAM>(signal), 0);
            if (onSignal) onSignal(signal);
        }
    });
}

}  // namespace lobby
