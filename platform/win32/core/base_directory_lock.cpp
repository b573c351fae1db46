// The lock of a base directory: an exclusive flock on a file of the user's own, named after the
// directory's device and inode and kept outside it, in $XDG_RUNTIME_DIR when that is a private
// directory of this user, else beside the registry file. A lock on the directory's own
// descriptor could be taken by anyone who may read the directory; this file only its owner may
// open. Processes of one user on one directory exclude each other; users who share a directory
// each lock a file of their own, so their installations are not kept apart.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/base_directory.h"
#include "win32/errors.h"
#include "win32/registry_files.h"

namespace qel {
namespace {
bool IsPrivateDirectoryOfOurs(const char* path) {
    struct stat st;
    return path != nullptr && path[0] == '/' && ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Makes the directories above the file that are missing, for the user alone.
void MakeParentDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

std::string LockDirectoryPrefix() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsPrivateDirectoryOfOurs(runtime)) return std::string(runtime) + "/";
    std::string registry = RegistryFilePath();
    MakeParentDirectories(registry);
    size_t slash = registry.rfind('/');
    return slash == std::string::npos ? std::string() : registry.substr(0, slash + 1);
}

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

std::string BaseDirectory::LockFilePath() const {
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return std::string();
    return LockDirectoryPrefix() + LockFileName(st);
}

BOOL BaseDirectory::Lock() {
    if (m_lockFd >= 0) return TRUE;
    std::string path = LockFilePath();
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
