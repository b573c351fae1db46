#include "win32/base_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "beneath_walk.h"
#include "win32/errors.h"
#include "win32/paths.h"

namespace qel {
namespace {
int OpenDirectory(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
}  // namespace

BaseDirectory::~BaseDirectory() { Close(); }

// The path itself is followed like any path: a base reached through a link is the link's
// target, and only what lies below it is confined.
BOOL BaseDirectory::Open(LPCSTR lpPath) {
    Close();
    std::string path;
    if (!MapPath(lpPath, path)) return FALSE;
    m_fd = OpenDirectory(path);
    if (m_fd < 0 && errno == ENOENT && (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)) m_fd = OpenDirectory(path);
    if (m_fd < 0) return FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    return TRUE;
}

void BaseDirectory::Close() {
    if (m_lockFd >= 0) ::close(m_lockFd);
    if (m_fd >= 0) ::close(m_fd);
    m_lockFd = -1;
    m_fd = -1;
}

BOOL BaseDirectory::MakeDirectories(LPCSTR lpRelativePath) const {
    std::vector<std::string> components;
    if (!SplitBeneath(lpRelativePath, components)) return FALSE;
    return WalkBeneath(m_fd, components, components.size(), true).valid() ? TRUE : FALSE;
}

BOOL BaseDirectory::GetFreeSpace(ULONGLONG& bytes, DWORD& clusterSize) const {
    struct statvfs info {};
    if (::fstatvfs(m_fd, &info) != 0) return FailWithErrno(errno);
    bytes = static_cast<ULONGLONG>(info.f_bavail) * info.f_frsize;
    clusterSize = static_cast<DWORD>(info.f_frsize);
    return TRUE;
}

BOOL BaseDirectory::GetFreeInodes(ULONGLONG& inodes) const {
    struct statvfs info {};
    if (::fstatvfs(m_fd, &info) != 0) return FailWithErrno(errno);
    // A file system that makes inodes as it needs them (btrfs, for one) gives a total of 0.
    inodes = info.f_files == 0 ? ~0ull : static_cast<ULONGLONG>(info.f_favail);
    return TRUE;
}
}  // namespace qel
