// The framework's exceptions, thrown by pointer and ended with Delete(), as the framework does.
#pragma once

#include "afx/object.h"
#include "win32/types.h"

class QEL_API CException : public CObject {
public:
    // Frees a heap-allocated exception; one thrown from an automatic object is left alone.
    void Delete();
    // A description of the error in code page 936, at most nMaxError - 1 characters.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

protected:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    BOOL m_bAutoDelete;
};

class QEL_API CMemoryException : public CException {
public:
    CMemoryException() = default;
};

class QEL_API CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause = none, LONG lOsError = -1, const char* fileName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The framework's cause for a Win32 error code.
    static int OsErrorToException(LONG lOsError);

    int m_cause;
    LONG m_lOsError;
    char m_strFileName[MAX_PATH];
};

[[noreturn]] QEL_API void AfxThrowMemoryException();
[[noreturn]] QEL_API void AfxThrowFileException(int cause, LONG lOsError = -1, const char* fileName = nullptr);
