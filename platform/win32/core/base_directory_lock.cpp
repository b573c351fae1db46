// The lock of a base directory: an exclusive flock on a file of the user's own, named after the
// directory's device and inode and kept outside it, in a directory the caller names (one of the
// user's own). A lock on the directory's own descriptor could be taken by anyone who may read
// the directory; this file only its owner may open. Processes of one user on one directory
// exclude each other; users who share a directory each lock a file of their own, so their
// installations are not kept apart.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "win32/base_directory.h"
#include "win32/errors.h"

namespace qel {
namespace {
std::string LockFileName(const struct stat& directory) {
    char name[64];
    std::snprintf(name, sizeof(name), "qel-install-%llx-%llx.lock", static_cast<unsigned long long>(directory.st_dev),
                  static_cast<unsigned long long>(directory.st_ino));
    return name;
}

// Opens the lock file without following a link or waiting on a FIFO, and takes it only as a
// regular file of this user that no one else may open.
int OpenLockFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        FailWithErrno(errno == ELOOP ? EACCES : errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        FailWith(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}
}  // namespace

std::string BaseDirectory::LockFilePath(const std::string& lockDirectory) const {
    struct stat st;
    if (m_fd < 0 || lockDirectory.empty() || ::fstat(m_fd, &st) != 0) return std::string();
    return lockDirectory + (lockDirectory.back() == '/' ? "" : "/") + LockFileName(st);
}

BOOL BaseDirectory::Lock(const std::string& lockDirectory) {
    if (m_lockFd >= 0) return TRUE;
    std::string path = LockFilePath(lockDirectory);
    if (path.empty()) return FailWith(ERROR_INVALID_HANDLE);
    int fd = OpenLockFile(path);
    if (fd < 0) return FALSE;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        return FailWithErrno(err);
    }
    m_lockFd = fd;
    return TRUE;
}
}  // namespace qel
