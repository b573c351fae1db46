/*
 * Sends failure lines to one process-wide place: standard error, the system log or a file, as the
 * setting says. Opening, closing and writing share one mutex, so a descriptor cannot be closed
 * while a line is being written to it. Lines arrive in code page 936 and leave as UTF-8 with
 * control bytes escaped.
 */
#include "win32/failure_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>

#include "win32/cp936.h"

namespace {
enum class Place { Closed, StandardError, SystemLog, File };

struct FailureLog {
    std::mutex mutex;
    Place place { Place::Closed };
    int fd { -1 };
};

FailureLog& Log() {
    static FailureLog* log = new FailureLog;  // never destroyed: threads may log at exit
    return *log;
}

// The caller holds the mutex. Standard error is not closed, as the log does not own it, and a
// second call finds nothing to do.
void CloseLocked(FailureLog& log) {
    if (log.place == Place::File) ::close(log.fd);
    if (log.place == Place::SystemLog) closelog();
    log.place = Place::Closed;
    log.fd = -1;
}

void WriteWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // Any other failure drops the rest of the line without telling the caller.
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

// Non-blocking only while opening, so that a FIFO without a reader fails instead of hanging.
int OpenFile(const char* path) {
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
}  // namespace

namespace qel {
bool OpenFailureLog(const char* pszSetting) {
    FailureLog& log = Log();
    std::lock_guard guard(log.mutex);
    // The old place is closed before the new one is tried, so a failed open leaves the log closed.
    CloseLocked(log);
    std::string_view setting = pszSetting != nullptr ? pszSetting : "";
    // Null or empty means no log, which counts as success.
    if (setting.empty()) return true;
    if (setting == "stderr") {
        log.place = Place::StandardError;
    } else if (setting == "syslog") {
        // openlog may keep this pointer, so it must outlive the call; a literal does.
        openlog("qelTransfers", LOG_PID, LOG_USER);
        log.place = Place::SystemLog;
    } else {
        log.fd = OpenFile(pszSetting);
        if (log.fd < 0) return false;
        log.place = Place::File;
    }
    return true;
}

void CloseFailureLog() {
    FailureLog& log = Log();
    std::lock_guard guard(log.mutex);
    CloseLocked(log);
}

bool IsFailureLogOpen() {
    FailureLog& log = Log();
    std::lock_guard guard(log.mutex);
    return log.place != Place::Closed;
}

void WriteFailureLog(const char* pszLine) {
    if (pszLine == nullptr) return;
    FailureLog& log = Log();
    std::lock_guard guard(log.mutex);
    if (log.place == Place::Closed) return;
    std::string line = EscapeControlBytes(Cp936ToUtf8(pszLine));
    if (log.place == Place::SystemLog) {
        // The line is passed as an argument because a percent sign in it would otherwise be read
        // as a format.
        syslog(LOG_WARNING, "%s", line.c_str());
        return;
    }
    // Added after the escaping, so that it stays a real line end.
    line += '\n';
    WriteWhole(log.place == Place::File ? log.fd : STDERR_FILENO, line);
}
}  // namespace qel
