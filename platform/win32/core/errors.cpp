#include "win32/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
// The errno that this thread last turned into a Win32 code, and that code.
thread_local int t_lastErrno = 0;
thread_local DWORD t_lastErrnoCode = ERROR_SUCCESS;

struct ErrnoMapping {
    int err;
    DWORD win32;
};

// The one place where errno values become Win32 codes.
constexpr ErrnoMapping kErrnoTable[] = {
    {0, ERROR_SUCCESS},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_WRITE_PROTECT},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EBUSY, ERROR_BUSY},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EIO, ERROR_WRITE_FAULT},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EILSEQ, ERROR_NO_UNICODE_TRANSLATION},
    {ENOSYS, ERROR_NOT_SUPPORTED},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
    {ETIMEDOUT, ERROR_TIMEOUT},
    {ECANCELED, ERROR_OPERATION_ABORTED},
    {EINTR, ERROR_OPERATION_ABORTED},
};
}  // namespace

DWORD WINAPI GetLastError(void) { return t_lastError; }

namespace {
// The errno behind a Win32 code: this thread's own when the code came from it, else the
// table's first; 0 when none maps to it.
int ErrnoBehind(DWORD code) {
    if (code == t_lastErrnoCode && t_lastErrno != 0) return t_lastErrno;
    for (const ErrnoMapping& m : kErrnoTable)
        if (m.win32 == code && m.err != 0) return m.err;
    return 0;
}
}  // namespace

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, void*) {
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int err = ErrnoBehind(dwMessageId);
    int length = 0;
    if (dwMessageId == ERROR_SUCCESS) {
        length = std::snprintf(lpBuffer, nSize, "The operation completed successfully");
    } else if (err != 0) {
        char text[128];
        length = std::snprintf(lpBuffer, nSize, "%s", strerror_r(err, text, sizeof(text)));
    } else {
        length = std::snprintf(lpBuffer, nSize, "system error %u", dwMessageId);
    }
    if (length < 0) return 0;
    return static_cast<DWORD>(static_cast<DWORD>(length) < nSize ? length : nSize - 1);
}

void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

namespace qel {
DWORD Win32ErrorFromErrno(int err) {
    DWORD code = ERROR_INVALID_FUNCTION;
    for (const ErrnoMapping& m : kErrnoTable) {
        if (m.err == err) {
            code = m.win32;
            break;
        }
    }
    t_lastErrno = err;
    t_lastErrnoCode = code;
    return code;
}

BOOL FailWithErrno(int err) {
    SetLastError(Win32ErrorFromErrno(err));
    return FALSE;
}

BOOL FailWith(DWORD win32Error) {
    SetLastError(win32Error);
    return FALSE;
}
}  // namespace qel
