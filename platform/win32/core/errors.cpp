/*
 * Keeps the last error code of each thread and translates errno values into Win32 codes. Other
 * calls report a failure through FailWithErrno or FailWith, which store the code and return FALSE,
 * so that a caller can fail in one return statement. Success does not reset the code here; a call
 * that promises a fresh one sets it itself.
 */
#include "win32/errors.h"

#include <cerrno>

namespace {
// Per thread, so a failure on one thread cannot replace the code another is about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;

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

void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

namespace qel {
DWORD Win32ErrorFromErrno(int err) {
    for (const ErrnoMapping& m : kErrnoTable)
        if (m.err == err) return m.win32;
    // An errno value without a row in the table ends up here, so it still reads as a failure.
    return ERROR_INVALID_FUNCTION;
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
