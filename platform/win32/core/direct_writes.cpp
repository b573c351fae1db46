/*
 * Switches O_DIRECT on for a descriptor, and off again when a write fails with EINVAL, so that the
 * same bytes can be retried buffered.
 */
#include "direct_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qel {
namespace {
bool DropDirectWrites(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    // With O_DIRECT already off, EINVAL has another cause and no retry follows.
    if (flags < 0 || (flags & O_DIRECT) == 0) return false;
    return ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}
}  // namespace

void RequestDirectWrites(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_DIRECT);
}

ssize_t WriteDirectOrBuffered(int fd, const void* data, size_t size) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINVAL && DropDirectWrites(fd)) written = ::write(fd, data, size);
    return written;
}
}  // namespace qel
