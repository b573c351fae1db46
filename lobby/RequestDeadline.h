// The last word on how long a request may take, for when the UI thread cannot look at its
// messages: it waits in an installation (a lock held elsewhere, a slow disk), so neither the
// timeout's window timer nor a forwarded signal is seen. A thread of its own ends the process
// kGrace after the timeout (or after a signal) unless the UI thread has ended the request by
// then: it prints the result line that the UI thread would have printed and exits with its
// code. Normally the UI thread presses the close button at the timeout, prints its own line
// and calls Disarm well within the grace period.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lobby {

class CRequestDeadline {
public:
    using Clock = std::chrono::steady_clock;
    // Long beside the few milliseconds the UI thread takes to press close and print.
    static constexpr std::chrono::milliseconds kGrace{2000};

    CRequestDeadline();
    ~CRequestDeadline();
    CRequestDeadline(const CRequestDeadline&) = delete;
    CRequestDeadline& operator=(const CRequestDeadline&) = delete;

    // Any thread: unless Disarm comes first, the process ends at `at` printing line and exiting
    // with exitCode. The earliest end asked for is kept.
    void EndAt(Clock::time_point at, const std::string& line, int exitCode);
    // UI thread, before it prints its own result line: no end comes from here any more. Waits
    // while an end is already under way (which then ends the process).
    void Disarm();

private:
    void Watch();
    [[noreturn]] void EndProcess() const;

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bDisarmed{false};
    std::optional<Clock::time_point> m_End;
    std::string m_strLine;
    int m_nExitCode{0};
    std::thread m_Thread;
};

}  // namespace lobby
