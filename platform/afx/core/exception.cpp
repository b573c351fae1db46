/*
 * Throws exceptions as pointers to heap objects, so a handler releases them through Delete. A file
 * exception keeps a cause, a system error and a name, which its GetErrorMessage turns into text.
 * OsErrorToException maps system errors to causes, but AfxThrowFileException does not call it: the
 * caller supplies both values.
 */
#include "afx/exception.h"

#include <cstring>
#include <new>

#include "win32/crt.h"
#include "win32/errors.h"

void CException::Delete() {
    // Without the flag the object stays alive; with it, nothing may touch the object afterwards.
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // The base class has no text to offer, so the caller gets an empty string along with FALSE.
    if (lpszError && nMaxError > 0) lpszError[0] = 0;
    return FALSE;
}

CFileException::CFileException(int cause, LONG lOsError, const char* fileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName{} {
    // Copies at most MAX_PATH - 1 characters and a terminator, cutting a longer name; a null name
    // leaves the zeroed array empty.
    if (fileName) lstrcpynA(m_strFileName, fileName, MAX_PATH);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    // _TRUNCATE cuts a long message to fit and still terminates it, so TRUE may come with
    // shortened text.
    _snprintf_s(lpszError, nMaxError, _TRUNCATE, "file error %d (system error %d) on %s", m_cause,
                static_cast<int>(m_lOsError), m_strFileName);
    return TRUE;
}

int CFileException::OsErrorToException(LONG lOsError) {
    switch (static_cast<DWORD>(lOsError)) {
        case ERROR_SUCCESS: return none;
        case ERROR_FILE_NOT_FOUND: return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE: return badPath;
        case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        // Several codes can share one cause, so only the separate system error tells them apart.
        case ERROR_WRITE_PROTECT: return accessDenied;
        case ERROR_INVALID_HANDLE: return invalidFile;
        case ERROR_NEGATIVE_SEEK: return badSeek;
        case ERROR_SHARING_VIOLATION: return sharingViolation;
        case ERROR_LOCK_VIOLATION: return lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return diskFull;
        case ERROR_HANDLE_EOF: return endOfFile;
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT: return hardIO;
        default: return genericException;
    }
}

void AfxThrowMemoryException() { throw new CMemoryException(); }

void AfxThrowFileException(int cause, LONG lOsError, const char* fileName) {
    throw new CFileException(cause, lOsError, fileName);
}
