#include "unnamed_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qel {
namespace {
UnnamedLink Answer(int result) {
    if (result == 0) return UnnamedLink::Linked;
    return errno == EEXIST ? UnnamedLink::Taken : UnnamedLink::Failed;
}

// Whether the directory still has its name: when it does, a missing source was the way of
// naming that failed, not the place.
bool DirectoryStillThere(int directory) {
    struct stat st;
    return ::fstat(directory, &st) == 0 && st.st_nlink > 0;
}
}  // namespace

// The descriptor's entry in /proc leads to the file itself, which any process may link; where
// /proc is missing, AT_EMPTY_PATH links the descriptor directly, which older kernels allow only
// with the privilege to read any directory (newer ones also to the file's own opener), and
// refuse with ENOENT otherwise.
UnnamedLink LinkUnnamedFile(int fd, int directory, const std::string& leaf) {
    char path[32];
    std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    UnnamedLink linked = Answer(::linkat(AT_FDCWD, path, directory, leaf.c_str(), AT_SYMLINK_FOLLOW));
    if (linked != UnnamedLink::Failed || errno != ENOENT) return linked;
    linked = Answer(::linkat(fd, "", directory, leaf.c_str(), AT_EMPTY_PATH));
    if (linked != UnnamedLink::Failed || (errno != ENOENT && errno != EPERM)) return linked;
    int err = errno;
    if (DirectoryStillThere(directory)) return UnnamedLink::NotOffered;
    errno = err;
    return UnnamedLink::Failed;
}
}  // namespace qel
