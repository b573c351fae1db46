#include "lobby/RequestDeadline.h"

#include <unistd.h>


namespace lobby {

namespace {
void WriteAll(int fd, const std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(fd, at, left);
        if (written <= 0) return;
        at += written;
        left -= static_cast<size_t>(written);
    }
}
}  // namespace

CRequestDeadline::CRequestDeadline() : m_Thread([this] { Watch(); }) {}

CRequestDeadline::~CRequestDeadline() {
    Disarm();
    m_Thread.join();
}

void CRequestDeadline::EndAt(Clock::time_point at, const std::string& line, int exitCode) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bDisarmed || (m_End && *m_End <= at)) return;
    m_End = at;
    m_strLine = line;
    m_nExitCode = exitCode;
    m_Changed.notify_all();
}

void CRequestDeadline::Disarm() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bDisarmed = true;
    m_Changed.notify_all();
}

void CRequestDeadline::Watch() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_bDisarmed) {
        if (!m_End) {
            m_Changed.wait(lock);
        } else if (m_Changed.wait_until(lock, *m_End) == std::cv_status::timeout && !m_bDisarmed &&
                   Clock::now() >= *m_End) {
            // Still holding the lock: a Disarm from the UI thread waits, so its line never follows.
            EndProcess();
        }
    }
}

void CRequestDeadline::EndProcess() const {
    // Straight to the descriptors: the UI thread may hold a stdio lock where it waits.
    std::string note = "lobby: the request did not end within " + std::to_string(kGrace.count()) +
                       " ms of its end (the UI thread still waits); ending the process\n";
    WriteAll(STDERR_FILENO, (isatty(STDERR_FILENO) ? "\n" : "") + note);
    WriteAll(STDOUT_FILENO, m_strLine + "\n");
    _exit(m_nExitCode);
}

}  // namespace lobby
