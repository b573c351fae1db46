/*
 * A pipe carries the module's log text to the host. Listen creates it and publishes the writing
 * end through the environment, PrintTo empties it on demand, and the destructor closes both ends.
 */
#include "lobby/FailureCauses.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lobby {

CFailureCauses::~CFailureCauses() {
    if (m_readEnd >= 0) ::close(m_readEnd);
    if (m_writeEnd >= 0) ::close(m_writeEnd);
}

bool CFailureCauses::Listen() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    // The module opens its own descriptor of the pipe; only the reading end stays non-blocking.
    ::fcntl(m_writeEnd, F_SETFL, ::fcntl(m_writeEnd, F_GETFL) & ~O_NONBLOCK);
    std::string place = "/dev/fd/" + std::to_string(m_writeEnd);
    return ::setenv("QEL_LOG", place.c_str(), 1) == 0;
}

void CFailureCauses::PrintTo(FILE* out) {
    if (m_readEnd < 0) return;
    char buffer[4096];
    for (;;) {
        // The reading end is non-blocking, so an empty pipe gives -1 with EAGAIN and ends the loop
        // instead of stalling the UI thread.
        ssize_t got = ::read(m_readEnd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        std::fwrite(buffer, 1, static_cast<size_t>(got), out);
    }
    std::fflush(out);
}

}  // namespace lobby
