/*
 * Maps the framework's open flags onto Win32 file calls and turns Win32 failures into file
 * exceptions. Open stores a handle that the other calls then use, and hFileNull marks a CFile with
 * nothing open. Open reports failure through its result, while the constructor and the read,
 * write, seek, length, flush and close paths throw. Close and Abort both give the handle up, but
 * Abort ignores errors, which lets Open and the destructor use it.
 */
#include "afx/file.h"

#include "win32/crt.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/locked_file.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {
DWORD AccessFor(UINT flags) {
    // The access mode is a two-bit value, not a set of flags: modeRead is 0 and can't be tested as
    // a bit. The unnamed value 3 also falls to read access.
    switch (flags & 3) {
        case CFile::modeWrite: return GENERIC_WRITE;
        case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
        default: return GENERIC_READ;
    }
}

DWORD ShareFor(UINT flags) {
    switch (flags & 0x70) {
        case CFile::shareDenyWrite: return FILE_SHARE_READ;
        case CFile::shareDenyRead: return FILE_SHARE_WRITE;
        case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
        default: return 0;  // compatibility and exclusive modes share nothing
    }
}

DWORD DispositionFor(UINT flags) {
    // modeNoTruncate counts only together with modeCreate: 0x1000 gives CREATE_ALWAYS, which
    // empties an existing file, and 0x3000 gives OPEN_ALWAYS, which keeps its contents. Without
    // modeCreate the file must already exist.
    if (flags & CFile::modeCreate) return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    return OPEN_EXISTING;
}
}  // namespace

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(const char* fileName, UINT openFlags) : m_hFile(hFileNull) {
    CFileException error;
    if (!Open(fileName, openFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, fileName);
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* pError) {
    Abort();
    m_strFileName = fileName ? fileName : "";
    // With modeCreateLocked the access, share and create bits are not looked at.
    HANDLE handle = (openFlags & modeCreateLocked)
                        ? qel::CreateLockedFileA(fileName)
                        : CreateFileA(fileName, AccessFor(openFlags), ShareFor(openFlags), nullptr,
                                      DispositionFor(openFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (pError) {
            DWORD error = GetLastError();
            pError->m_lOsError = static_cast<LONG>(error);
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(error));
            lstrcpynA(pError->m_strFileName, m_strFileName.c_str(), MAX_PATH);
        }
        return FALSE;
    }
    m_hFile = handle;
    return TRUE;
}

void CFile::ThrowLastError() const {
    DWORD error = GetLastError();
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error),
                          m_strFileName.c_str());
}

UINT CFile::Read(void* buffer, UINT count) {
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr)) ThrowLastError();
    return read;
}

void CFile::Write(const void* buffer, UINT count) {
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) ThrowLastError();
    // WriteFile can succeed and still take fewer bytes than asked; that is raised as a full disk.
    if (written != count) AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName.c_str());
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // The offset travels as two 32-bit halves, and high comes back as the upper half of the new
    // position: high 1 and low 5 make 0x100000005.
    LONG high = static_cast<LONG>(offset >> 32);
    // A low half of 0xFFFFFFFF is both a valid position and the failure mark, so only the last
    // error tells them apart. Clearing it first keeps an old error from being taken for a new one.
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset & 0xFFFFFFFF), &high, from);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) ThrowLastError();
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetLength() const {
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) ThrowLastError();
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

void CFile::Flush() {
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    HANDLE handle = m_hFile;
    // Cleared before the handle is closed, so that if this raises, a later Close or the destructor
    // does not close the same handle again.
    m_hFile = hFileNull;
    if (!CloseHandle(handle)) ThrowLastError();
}

void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    CloseHandle(m_hFile);
    m_hFile = hFileNull;
}
