/*
 * Keeps a last-error code for each thread, turns errno values into such codes and puts codes into
 * words. The errno travels beside the code: Win32ErrorFromErrno leaves the pair pending, the next
 * SetLastError adopts the errno if it is given that same code, and FormatMessageA then prefers the
 * errno's own text. All this state is thread-local, so no locks are needed, but the conversion and
 * the SetLastError must run on the same thread.
 */
#include "win32/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
// The errno that this thread last turned into a Win32 code, and that code, until the next
// SetLastError; and the errno behind the last error, when it came from one.
thread_local int t_pendingErrno = 0;
thread_local DWORD t_pendingCode = ERROR_SUCCESS;
// Several errno values share one code: ENOSPC, EDQUOT and EFBIG all become ERROR_DISK_FULL.
// Keeping the errno lets the message still tell them apart.
thread_local int t_lastErrorErrno = 0;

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
struct SystemMessage {
    DWORD code;
    const char* text;
};

// The sentences of the codes that the platform sets without an errno behind them.
constexpr SystemMessage kSystemMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified"},
    {ERROR_ACCESS_DENIED, "Access is denied"},
    {ERROR_INVALID_HANDLE, "The handle is invalid"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory"},
    {ERROR_SHARING_VIOLATION, "The file is being used by another process"},
    {ERROR_LOCK_VIOLATION, "Another process has locked a portion of the file"},
    {ERROR_DISK_FULL, "There is not enough space on the disk"},
    {ERROR_FILE_EXISTS, "The file exists"},
    {ERROR_ALREADY_EXISTS, "The file already exists"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect"},
    {ERROR_INVALID_NAME, "The file name, directory name, or volume label syntax is incorrect"},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long"},
    {ERROR_DIRECTORY, "The directory name is invalid"},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive"},
    {ERROR_FILE_INVALID, "The file at the name is no longer the file that was opened"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device"},
    {ERROR_NOT_SUPPORTED, "The request is not supported"},
};

// Returns null for a code without a sentence, such as ERROR_BUSY, and the caller then prints the
// number.
const char* SystemMessageOf(DWORD code) {
    for (const SystemMessage& m : kSystemMessages)
        if (m.code == code) return m.text;
    return nullptr;
}
}  // namespace

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, void*) {
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The remembered errno belongs to the thread's last error alone; a message asked for under a
    // different code must not borrow its text.
    int err = dwMessageId == t_lastError ? t_lastErrorErrno : 0;
    const char* message = SystemMessageOf(dwMessageId);
    int length = 0;
    if (err != 0) {
        char text[128];
        // This strerror_r returns the text's address, which need not be the local buffer, so the
        // result is what gets printed.
        length = std::snprintf(lpBuffer, nSize, "%s", strerror_r(err, text, sizeof(text)));
    } else if (message != nullptr) {
        length = std::snprintf(lpBuffer, nSize, "%s", message);
    } else {
        length = std::snprintf(lpBuffer, nSize, "system error %u", dwMessageId);
    }
    if (length < 0) return 0;
    // snprintf returns the full length even when it cuts the text. With nSize 10, "Access is
    // denied" gives 16, but 9 characters and the terminator are stored, so 9 is returned.
    return static_cast<DWORD>(static_cast<DWORD>(length) < nSize ? length : nSize - 1);
}

void WINAPI SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
    // A code other than the pending one did not come from that errno, so the link is dropped.
    t_lastErrorErrno = dwErrCode == t_pendingCode ? t_pendingErrno : 0;
    // The pair serves one call only; otherwise a later SetLastError with the same code would pick
    // up a stale errno.
    t_pendingErrno = 0;
    t_pendingCode = ERROR_SUCCESS;
}

namespace qel {
DWORD Win32ErrorFromErrno(int err) {
    // An errno missing from the table gets this code, yet it is still recorded below, so its own
    // text stays available to FormatMessageA.
    DWORD code = ERROR_INVALID_FUNCTION;
    for (const ErrnoMapping& m : kErrnoTable) {
        if (m.err == err) {
            code = m.win32;
            break;
        }
    }
    t_pendingErrno = err;
    t_pendingCode = code;
    return code;
}

BOOL FailWithErrno(int err) {
    // The conversion has to come first, as it leaves the errno pending for SetLastError to adopt.
    SetLastError(Win32ErrorFromErrno(err));
    return FALSE;
}

BOOL FailWith(DWORD win32Error) {
    // A code fresh from Win32ErrorFromErrno keeps its errno here too.
    SetLastError(win32Error);
    return FALSE;
}
}  // namespace qel
