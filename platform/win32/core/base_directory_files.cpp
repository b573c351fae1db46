// The files below a base directory: each call walks to the file's directory from the base and
// acts on the last component there with the *at calls, which do not follow a link at it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "base_directory_at.h"
#include "beneath_walk.h"
#include "direct_writes.h"
#include "file_attributes.h"
#include "file_handle.h"
#include "win32/base_directory.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace qel {
namespace {
bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

HANDLE FailHandle(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Whether every handle open on the file shares delete access.
bool DeleteShared(const struct stat& st) {
    ShareTableLock lock;
    return ShareModesAllowDelete(st.st_dev, st.st_ino);
}

// The handle of a descriptor just opened, registered in the share table like CreateFileA's.
HANDLE HandleFor(int fd, DWORD access, DWORD share, struct stat& st) {
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return FailHandle(Win32ErrorFromErrno(err));
    }
    return MakeHandle(new FileObject(fd, st.st_dev, st.st_ino, access, share));
}

// The handle of a file just created, with what its attributes ask for.
HANDLE HandleForNewFile(int fd, DWORD attributes, struct stat& st) {
    if (attributes & FILE_FLAG_NO_BUFFERING) RequestDirectWrites(fd);
    HANDLE handle = HandleFor(fd, GENERIC_WRITE, 0, st);
    if (handle != INVALID_HANDLE_VALUE) ApplyCreationAttributes(fd, st, attributes, false);
    return handle;
}

// Whether open answered EISDIR to O_TMPFILE once: the kernel predates unnamed files (it sees
// only a directory opened for writing), and what it offers does not change while it runs.
std::atomic<bool> g_noUnnamedFiles { false };
}  // namespace

// O_EXCL never follows a link at the name: anything there makes the name taken.
HANDLE CreateNewFileAt(int directory, const std::string& leaf, DWORD attributes, struct stat& st) {
    int fd = ::openat(directory, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return FailHandle(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
    return HandleForNewFile(fd, attributes, st);
}

// Without O_EXCL, so that the file can be linked. A file system without unnamed files answers
// EOPNOTSUPP, a kernel without them EISDIR; EINVAL and ENOENT are taken as refusals too, and
// the named file that the caller makes instead gives any real fault its own answer.
HANDLE CreateUnnamedFileAt(int directory, DWORD attributes, struct stat& st, bool& refusedByFileSystem) {
    refusedByFileSystem = false;
    if (g_noUnnamedFiles.load(std::memory_order_relaxed)) return FailHandle(ERROR_NOT_SUPPORTED);
    int fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return HandleForNewFile(fd, attributes, st);
    int err = errno;
    if (err == EISDIR) g_noUnnamedFiles.store(true, std::memory_order_relaxed);
    refusedByFileSystem = err == EOPNOTSUPP;
    bool refused = err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT;
    return FailHandle(refused ? ERROR_NOT_SUPPORTED : Win32ErrorFromErrno(err));
}

HANDLE BaseDirectory::CreateNewFile(LPCSTR lpRelativePath, DWORD dwAttributes) const {
    Descriptor parent;
    std::string leaf;
    if (!ParentBeneath(m_fd, lpRelativePath, parent, leaf)) return INVALID_HANDLE_VALUE;
    struct stat st;
    return CreateNewFileAt(parent.get(), leaf, dwAttributes, st);
}

// Opened without waiting (a FIFO at the name would block an open for reading until a writer
// came) and without the share table's lock, which every open of the process takes: only the
// check and the registration of the handle hold it. Anything but a regular file is refused.
HANDLE BaseDirectory::OpenFile(LPCSTR lpRelativePath) const {
    Descriptor parent;
    std::string leaf;
    if (!ParentBeneath(m_fd, lpRelativePath, parent, leaf)) return INVALID_HANDLE_VALUE;
    int fd = ::openat(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailHandle(errno == ELOOP ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FailHandle(ERROR_ACCESS_DENIED);
    }
    ShareTableLock lock;
    if (!ShareModesAllow(st.st_dev, st.st_ino, GENERIC_READ, FILE_SHARE_READ)) {
        ::close(fd);
        return FailHandle(ERROR_SHARING_VIOLATION);
    }
    return HandleFor(fd, GENERIC_READ, FILE_SHARE_READ, st);
}

DWORD BaseDirectory::GetAttributes(LPCSTR lpRelativePath) const {
    std::vector<std::string> components;
    if (!SplitBeneath(lpRelativePath, components)) return INVALID_FILE_ATTRIBUTES;
    if (components.empty()) return FILE_ATTRIBUTE_DIRECTORY;
    Descriptor parent = WalkBeneath(m_fd, components, components.size() - 1, false);
    struct stat st;
    if (!parent.valid()) return INVALID_FILE_ATTRIBUTES;
    if (::fstatat(parent.get(), components.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        FailWithErrno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | (IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
    if (S_ISLNK(st.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
    if (!S_ISREG(st.st_mode)) return FILE_ATTRIBUTE_NORMAL;
    return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
}

BOOL BaseDirectory::GetFileSizeAndLinks(LPCSTR lpRelativePath, ULONGLONG& size, DWORD& linkCount) const {
    Descriptor parent;
    std::string leaf;
    if (!ParentBeneath(m_fd, lpRelativePath, parent, leaf)) return FALSE;
    struct stat st;
    if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return FailWithErrno(errno);
    if (!S_ISREG(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    size = static_cast<ULONGLONG>(st.st_size);
    linkCount = static_cast<DWORD>(st.st_nlink);
    return TRUE;
}

// The checks of MoveFileExA with MOVEFILE_REPLACE_EXISTING, made on the target's directory.
// The share table is held for its own checks alone, not for the stats or the rename: the
// extraction's threads rename side by side, and each only ever moves a file of its own over a
// target that no other thread opens meanwhile. A source whose identity the caller knows (a
// file it has just made) is not looked at again.
BOOL RenameAt(int fromDirectory, const std::string& fromLeaf, int toDirectory, const std::string& toLeaf,
              const struct stat* knownSource) {
    struct stat st;
    if (knownSource == nullptr && ::fstatat(fromDirectory, fromLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FailWithErrno(errno);
    if (!DeleteShared(knownSource != nullptr ? *knownSource : st)) return FailWith(ERROR_SHARING_VIOLATION);
    // A free target name, an installation's usual case, needs no look at the target: the
    // kernel moves the file only while nothing is there.
    if (::renameat2(fromDirectory, fromLeaf.c_str(), toDirectory, toLeaf.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return FailWithErrno(errno);
    if (::fstatat(toDirectory, toLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st))) return FailWith(ERROR_ACCESS_DENIED);
        if (!DeleteShared(st)) return FailWith(ERROR_SHARING_VIOLATION);
    }
    if (::renameat(fromDirectory, fromLeaf.c_str(), toDirectory, toLeaf.c_str()) != 0) return FailWithErrno(errno);
    return TRUE;
}

BOOL BaseDirectory::Rename(LPCSTR lpFrom, LPCSTR lpTo) const {
    std::vector<std::string> from, to;
    if (!SplitBeneath(lpFrom, from) || !SplitBeneath(lpTo, to)) return FALSE;
    if (from.empty() || to.empty()) return FailWith(ERROR_INVALID_NAME);
    Descriptor fromParent = WalkBeneath(m_fd, from, from.size() - 1, false);
    if (!fromParent.valid()) return FALSE;
    // A file moved within its directory (the usual case) walks there once.
    bool sameDirectory = std::equal(from.begin(), from.end() - 1, to.begin(), to.end() - 1);
    Descriptor toParent = sameDirectory ? Descriptor() : WalkBeneath(m_fd, to, to.size() - 1, false);
    if (!sameDirectory && !toParent.valid()) return FALSE;
    int toDirectory = sameDirectory ? fromParent.get() : toParent.get();
    return RenameAt(fromParent.get(), from.back(), toDirectory, to.back(), nullptr);
}

BOOL BaseDirectory::Remove(LPCSTR lpRelativePath) const {
    Descriptor parent;
    std::string leaf;
    if (!ParentBeneath(m_fd, lpRelativePath, parent, leaf)) return FALSE;
    if (::unlinkat(parent.get(), leaf.c_str(), 0) != 0) return FailWithErrno(errno);
    return TRUE;
}
}  // namespace qel
