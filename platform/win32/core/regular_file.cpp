#include "win32/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_handle.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/paths.h"

namespace {
HANDLE Refuse(int fd, DWORD win32Error) {
    if (fd >= 0) ::close(fd);
    qel::FailWith(win32Error);
    return INVALID_HANDLE_VALUE;
}

DWORD ErrorForOpen(int err, const std::string& path) {
    if (err == ELOOP) return ERROR_CANT_RESOLVE_FILENAME;
    if (err != ENOENT) return qel::Win32ErrorFromErrno(err);
    std::string::size_type slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD ErrorForType(mode_t mode) { return S_ISDIR(mode) ? ERROR_ACCESS_DENIED : ERROR_BAD_FILE_TYPE; }
}  // namespace

// The share table's lock is taken only after the open, which never waits: no lock is held
// across a call that could.
QEL_API HANDLE qel::OpenRegularFileA(LPCSTR lpFileName, DWORD dwShareMode) {
    std::string path;
    if (!qel::MapPath(lpFileName, path)) return INVALID_HANDLE_VALUE;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(-1, ErrorForOpen(errno, path));
    struct stat st;
    if (::fstat(fd, &st) != 0) return Refuse(fd, qel::Win32ErrorFromErrno(errno));
    if (!S_ISREG(st.st_mode)) return Refuse(fd, ErrorForType(st.st_mode));
    qel::ShareTableLock lock;
    if (!qel::ShareModesAllow(st.st_dev, st.st_ino, GENERIC_READ, dwShareMode)) return Refuse(fd, ERROR_SHARING_VIOLATION);
    HANDLE handle = qel::MakeHandle(new qel::FileObject(fd, st.st_dev, st.st_ino, GENERIC_READ, dwShareMode));
    SetLastError(ERROR_SUCCESS);
    return handle;
}
