#include "win32/held_file_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "file_handle.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/paths.h"

namespace {
bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

bool NameReaches(const std::string& path, const struct stat& held) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino;
}

// The target as MoveFileExA would replace it: no directory, no read-only file, none in use.
BOOL TargetReplaceable(const struct stat& target) {
    if (S_ISDIR(target.st_mode) || (!S_ISLNK(target.st_mode) && IsReadOnly(target)))
        return qel::FailWith(ERROR_ACCESS_DENIED);
    if (!qel::ShareModesAllowDelete(target.st_dev, target.st_ino)) return qel::FailWith(ERROR_SHARING_VIOLATION);
    return TRUE;
}

BOOL MoveToFreeName(const std::string& from, const std::string& to, const struct stat& held) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return qel::FailWithErrno(errno);
    if (NameReaches(to, held)) return TRUE;
    // Not ours: it goes back to the name it came from, and nothing was lost.
    ::renameat2(AT_FDCWD, to.c_str(), AT_FDCWD, from.c_str(), RENAME_NOREPLACE);
    return qel::FailWith(ERROR_FILE_INVALID);
}

BOOL ExchangeWithTarget(const std::string& from, const std::string& to, const struct stat& held) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL) return qel::FailWithErrno(errno);
        // A file system without the exchange: the source's name is checked right before the
        // move, which leaves the moment between the two.
        if (!NameReaches(from, held)) return qel::FailWith(ERROR_FILE_INVALID);
        return ::rename(from.c_str(), to.c_str()) == 0 ? TRUE : qel::FailWithErrno(errno);
    }
    if (!NameReaches(to, held)) {
        // The target's file goes back to its name, the stranger to the source's.
        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
        return qel::FailWith(ERROR_FILE_INVALID);
    }
    // The replaced file now stands at the source's name.
    ::unlink(from.c_str());
    return TRUE;
}
}  // namespace

QEL_API BOOL qel::MoveHeldFileA(HANDLE hHeld, LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    std::string from, to;
    if (!qel::MapPath(lpExistingFileName, from) || !qel::MapPath(lpNewFileName, to)) return FALSE;
    auto* file = qel::ObjectFromHandleAs<qel::FileObject>(hHeld);
    if (file == nullptr) return qel::FailWith(ERROR_INVALID_HANDLE);
    struct stat held;
    if (::fstat(file->fd(), &held) != 0) return qel::FailWithErrno(errno);
    qel::ShareTableLock lock;
    if (!qel::ShareModesAllowDelete(held.st_dev, held.st_ino)) return qel::FailWith(ERROR_SHARING_VIOLATION);
    struct stat target;
    if (::lstat(to.c_str(), &target) != 0) {
        if (errno != ENOENT) return qel::FailWithErrno(errno);
        return MoveToFreeName(from, to, held);
    }
    if (!TargetReplaceable(target)) return FALSE;
    return ExchangeWithTarget(from, to, held);
}
