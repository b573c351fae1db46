#include "win32/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_handle.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/paths.h"

namespace {
// A name that is taken again after each removal is left to whoever keeps taking it.
constexpr int kAttempts = 3;

enum class Claim { Made, Retry, Failed };

Claim Fail(DWORD win32Error) {
    qel::FailWith(win32Error);
    return Claim::Failed;
}

Claim FailWithErrno(int err) {
    qel::FailWithErrno(err);
    return Claim::Failed;
}

bool SameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A lock that someone else holds is a sharing violation; any other failure says its own cause.
bool LockExclusive(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    qel::FailWith(errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : qel::Win32ErrorFromErrno(errno));
    return false;
}

// Removes the entry at path if it is still the one seen before; Retry either way, so that the
// caller looks at the name again.
Claim UnlinkIfUnchanged(const std::string& path, const struct stat& seen) {
    struct stat now;
    if (::lstat(path.c_str(), &now) != 0 || !SameEntry(now, seen)) return Claim::Retry;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FailWithErrno(errno);
    return Claim::Retry;
}

// A regular file at the name: removed only under its lock, so that a file another transfer
// holds is never taken for a leftover. The lock ends after the name is gone. A read-only file
// or one open without delete sharing stays, as DeleteFileA would keep it.
Claim RemoveUnheldFile(const std::string& path, const struct stat& seen) {
    if ((seen.st_mode & 0222) == 0) return Fail(ERROR_ACCESS_DENIED);
    if (!qel::ShareModesAllowDelete(seen.st_dev, seen.st_ino)) return Fail(ERROR_SHARING_VIOLATION);
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ELOOP ? Claim::Retry : FailWithErrno(errno);
    struct stat opened;
    Claim claim;
    if (!LockExclusive(fd))
        claim = Claim::Failed;
    else if (::fstat(fd, &opened) != 0)
        claim = FailWithErrno(errno);
    else
        claim = SameEntry(opened, seen) ? UnlinkIfUnchanged(path, opened) : Claim::Retry;
    ::close(fd);
    return claim;
}

Claim RemoveLeftover(const std::string& path) {
    struct stat seen;
    if (::lstat(path.c_str(), &seen) != 0) return errno == ENOENT ? Claim::Retry : FailWithErrno(errno);
    if (S_ISDIR(seen.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(seen.st_mode)) return RemoveUnheldFile(path, seen);
    // A link, a pipe, a socket: nothing that a transfer holds, and removing it touches only the
    // entry itself.
    return UnlinkIfUnchanged(path, seen);
}

// Between the create and the lock another claimant may have taken the new file for a leftover
// and removed it: then the name is no longer this file's and the claim fails.
Claim CreateAndLock(const std::string& path, int& fd, struct stat& made) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? Claim::Retry : FailWithErrno(errno);
    struct stat named;
    bool held = LockExclusive(fd);
    if (held && (::fstat(fd, &made) != 0 || ::lstat(path.c_str(), &named) != 0 || !SameEntry(made, named))) {
        qel::FailWith(ERROR_SHARING_VIOLATION);
        held = false;
    }
    if (held) return Claim::Made;
    ::close(fd);
    fd = -1;
    return Claim::Failed;
}
}  // namespace

QEL_API HANDLE qel::CreateLockedFileA(LPCSTR lpFileName) {
    std::string path;
    if (!qel::MapPath(lpFileName, path)) return INVALID_HANDLE_VALUE;
    qel::ShareTableLock lock;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = -1;
        struct stat made;
        Claim claim = CreateAndLock(path, fd, made);
        if (claim == Claim::Made) {
            constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
            HANDLE handle = qel::MakeHandle(new qel::FileObject(fd, made.st_dev, made.st_ino, kAccess, FILE_SHARE_DELETE));
            SetLastError(ERROR_SUCCESS);
            return handle;
        }
        if (claim == Claim::Failed || RemoveLeftover(path) == Claim::Failed) return INVALID_HANDLE_VALUE;
    }
    qel::FailWith(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
}
