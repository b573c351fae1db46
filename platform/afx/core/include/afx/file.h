// CFile and CStdioFile over the Win32 file calls. CFile::Open reports failure by its result
// (and the optional exception record); Read, Write, Seek and Close raise CFileException*.
// A CFile is used by one thread at a time.
#pragma once

#include <string>

#include "afx/exception.h"
#include "afx/object.h"
#include "afx/string.h"
#include "win32/types.h"

class QEL_API CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // In place of modeCreate: the file is made afresh and locked for this CFile alone, for
        // reading and writing (qel::CreateLockedFileA); Open fails while another holds it.
        modeCreateLocked = 0x100000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static const HANDLE hFileNull;

    CFile();
    CFile(const char* fileName, UINT openFlags);  // raises CFileException* on failure
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetLength() const;
    virtual void Flush();
    virtual void Close();
    // Closes without raising, whatever state the file is in.
    virtual void Abort();

    HANDLE m_hFile;

protected:
    [[noreturn]] void ThrowLastError() const;
    std::string m_strFileName;
};

// A text file: ReadString returns one line without its line end ("\n" or "\r\n"), and also a
// last line that has no line end; FALSE only when nothing is left.
class QEL_API CStdioFile : public CFile {
public:
    CStdioFile() = default;
    BOOL Open(const char* fileName, UINT openFlags, CFileException* pError = nullptr) override;
    BOOL ReadString(CString& line);
    UINT Read(void* buffer, UINT count) override;
    void Close() override;
    void Abort() override;

private:
    bool FillBuffer();
    std::string m_buffer;
    size_t m_bufferPos = 0;
    bool m_atEnd = false;
};
