#include "transfer/DownLoadThread.h"

#include <cstring>

#include "shared/RequestRules.h"
#include "transfer/DownLoadBlock.h"
#include "transfer/DownLoadTexts.h"
#include "transfer/FirstBlock.h"
#include "win32/cp936.h"
#include "win32/crt.h"
#include "win32/disk_space.h"
#include "win32/file_information.h"
#include "win32/files.h"
#include "win32/processors.h"

namespace {
constexpr UINT kBlockSize = kDownLoadBlockSize;
constexpr DWORD kOpenFlags = kDownLoadOpenFlags;

// The plain failure value with which the response checks refuse a response.
struct ResponseRefused {};
}  // namespace

CDownLoadThread::CDownLoadThread() : m_InternetSession(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0) {}

CDownLoadThread::~CDownLoadThread() {
    // The thread uses every member below: it has ended before any of them goes.
    TerminateThread(INFINITE);
    CloseDownLoad();
    m_InternetSession.Close();
}

bool CDownLoadThread::OnThreadConcludeEvent() {
    CloseDownLoad();
    return true;
}

bool CDownLoadThread::OnThreadRunEvent() {
    try {
        if (!m_bConnected) {
            PublishStatus(DownLoadStatus_Connecting);
            ConnectServer();
            return true;
        }
        return TransferData();
    } catch (enDownLoadResult DownLoadResult) {
        PublishFailure(DownLoadResult);
    } catch (CInternetException* pException) {
        pException->Delete();
        PublishFailure(DownLoadResult_TransferFailed);
    } catch (CException* pException) {
        pException->Delete();
        PublishFailure(DownLoadResult_TransferFailed);
    } catch (...) {
        PublishFailure(DownLoadResult_TransferFailed);
    }
    CloseDownLoad();
    return false;
}

void CDownLoadThread::ConnectServer() {
    // No reader looks at these while the status is Connecting.
    m_szTempFile[0] = 0;
    m_szTargetFile[0] = 0;
    m_TargetIdentity = {};
    m_qwReceived = 0;
    m_qwTotalSize = 0;

    CreateSavePath();

    // Whatever fails from here on fails the connection.
    try {
        OpenAndStoreFirstBlock();
    } catch (CException* pException) {
        pException->Delete();
        ReleaseHttpFile();
        throw DownLoadResult_ConnectFailed;
    } catch (...) {
        ReleaseHttpFile();
        throw DownLoadResult_ConnectFailed;
    }
    m_bConnected = true;
}

void CDownLoadThread::OpenAndStoreFirstBlock() {
    m_pHttpFile = m_InternetSession.OpenURL(m_pDownLoadRequest->szDownLoadUrl, 1, kOpenFlags, nullptr, 0);
    CheckResponseStatus();

    BYTE cbBuffer[kBlockSize];
    UINT uReadCount = m_pHttpFile->Read(cbBuffer, sizeof(cbBuffer));
    CheckFirstBlock(cbBuffer, uReadCount);

    if (!m_pHttpFile->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, m_qwTotalSize)) {
        throw DownLoadResult_ConnectFailed;
    }
    m_ResumeValidator.ReadFirstResponse(*m_pHttpFile, m_qwTotalSize);

    // A name that does not fit is refused rather than cut: a cut temporary name could be the
    // target's, or another file's.
    char szTargetFile[MAX_PATH];
    char szTempFile[MAX_PATH];
    if (!FormatSavePath(szTargetFile, "") || !FormatSavePath(szTempFile, qel::request::kTemporarySuffix)) {
        throw DownLoadResult_ConnectFailed;
    }
    CreateTempFile(szTempFile);
    CheckFreeSpace();
    m_TempFile.Write(cbBuffer, uReadCount);
    PublishReceived(uReadCount);
}

bool CDownLoadThread::TransferData() {
    BYTE cbBuffer[kBlockSize];
    UINT uReadCount = 0;
    try {
        uReadCount = m_pHttpFile->Read(cbBuffer, sizeof(cbBuffer));
    } catch (CInternetException* pException) {
        ResumeAfter(pException);
        return true;
    }
    if (uReadCount > 0) {
        m_TempFile.Write(cbBuffer, uReadCount);
        PublishReceived(uReadCount);
        return true;
    }

    // The body has ended: the file is whole on disk before it replaces an earlier copy, in
    // one step, so that any failure leaves the old file where it was.
    CloseWrittenFile();
    FormatSavePath(m_szTargetFile, "");
    MoveTempFileIntoPlace();
    // Written, closed and moved: only the handle that kept the lock is left.
    m_TempFile.Abort();
    PublishStatus(DownLoadStatus_Finished);
    CloseDownLoad();
    return false;
}

// A failing flush or close (write-back errors that a network file system or a quota reports
// only then) fails the transfer before the move. A second handle on the same open file keeps
// the lock meanwhile, so the file stays this worker's and the clean-up still deletes it.
void CDownLoadThread::CloseWrittenFile() {
    HANDLE hHeld = nullptr;
    if (!FlushFileBuffers(m_TempFile.m_hFile) ||
        !DuplicateHandle(GetCurrentProcess(), m_TempFile.m_hFile, GetCurrentProcess(), &hHeld, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        throw DownLoadResult_FileFailed;
    }
    HANDLE hWritten = m_TempFile.m_hFile;
    m_TempFile.m_hFile = hHeld;
    if (!CloseHandle(hWritten) || !QueryFileIdentity(hHeld, m_TargetIdentity)) {
        throw DownLoadResult_FileFailed;
    }
}

// The name is checked against the held file right before the move: whatever was put at the
// ".DTM"'s name meanwhile is never moved into place.
void CDownLoadThread::MoveTempFileIntoPlace() {
    if (!TempNameReachesHeldFile() || !MoveFileExA(m_szTempFile, m_szTargetFile, MOVEFILE_REPLACE_EXISTING)) {
        throw DownLoadResult_FileFailed;
    }
}

// The name opened as it stands (a link there is itself, never the held file).
bool CDownLoadThread::TempNameReachesHeldFile() {
    tagFileIdentity HeldIdentity {};
    tagFileIdentity NamedIdentity {};
    HANDLE hNamed = CreateFileA(m_szTempFile, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (hNamed == INVALID_HANDLE_VALUE) return false;
    bool bQueried = QueryFileIdentity(hNamed, NamedIdentity);
    CloseHandle(hNamed);
    return bQueried && QueryFileIdentity(m_TempFile.m_hFile, HeldIdentity) &&
           IsSameFileIdentity(NamedIdentity, HeldIdentity);
}

void CDownLoadThread::CreateSavePath() {
    // Every prefix that ends before a separator, then the whole path; results are ignored (a
    // drive, an existing directory). Both separators count; a double-byte character's trail
    // byte, which may be 0x5C, does not.
    char szDirectory[MAX_PATH] = {};
    lstrcpynA(szDirectory, m_pDownLoadRequest->szSavePath, sizeof(szDirectory));
    const std::string_view directory(szDirectory);
    for (size_t i = 0; i < directory.size(); i += qel::CharLengthAt(directory, i)) {
        if (directory[i] == '\\' || directory[i] == '/') {
            char cSeparator = szDirectory[i];
            szDirectory[i] = 0;
            CreateDirectoryA(szDirectory, nullptr);
            szDirectory[i] = cSeparator;
        }
    }
    CreateDirectoryA(szDirectory, nullptr);
}

void CDownLoadThread::CreateTempFile(LPCSTR pszTempFile) {
    // A file that another transfer holds stays unnamed here, so the clean-up never deletes it.
    if (!m_TempFile.Open(pszTempFile, CFile::modeCreateLocked | CFile::modeReadWrite, nullptr)) {
        throw DownLoadResult_FileFailed;
    }
    lstrcpynA(m_szTempFile, pszTempFile, sizeof(m_szTempFile));
}

void CDownLoadThread::CheckFreeSpace() {
    // A body that cannot fit fails now, not once it has filled the disk.
    ULARGE_INTEGER FreeBytes {};
    if (!GetDiskFreeSpaceExA(m_pDownLoadRequest->szSavePath, &FreeBytes, nullptr, nullptr) ||
        m_qwTotalSize > FreeBytes.QuadPart) {
        throw DownLoadResult_ConnectFailed;
    }
}

void CDownLoadThread::CheckResponseStatus() {
    // An error page is never stored as a package, whatever its body.
    DWORD dwStatusCode = 0;
    if (!m_pHttpFile->QueryInfoStatusCode(dwStatusCode) || dwStatusCode < 200 || dwStatusCode > 299) {
        throw ResponseRefused {};
    }
}

void CDownLoadThread::CheckFirstBlock(const BYTE* cbBuffer, UINT uReadCount) {
    if (!IsAcceptableFirstBlock(cbBuffer, uReadCount)) {
        throw ResponseRefused {};
    }
}

bool CDownLoadThread::FormatSavePath(char (&szPath)[MAX_PATH], LPCSTR pszSuffix) {
    return qel::request::ComposeSavePath(szPath, m_pDownLoadRequest->szSavePath, m_pDownLoadRequest->szPackageFile,
                                         pszSuffix);
}

void CDownLoadThread::PublishReceived(UINT uReadCount) {
    m_ThreadLock.Lock();
    m_nStatus = DownLoadStatus_Transferring;
    m_qwReceived += uReadCount;
    m_ThreadLock.Unlock();
}

void CDownLoadThread::PublishStatus(enDownLoadStatus nStatus) {
    m_ThreadLock.Lock();
    m_nStatus = nStatus;
    m_ThreadLock.Unlock();
}

void CDownLoadThread::PublishFailure(enDownLoadResult DownLoadResult) {
    m_ThreadLock.Lock();
    m_nStatus = DownLoadStatus_Failed;
    m_DownLoadResult = DownLoadResult;
    m_ThreadLock.Unlock();
}

void CDownLoadThread::ReleaseHttpFile() {
    if (m_pHttpFile == nullptr) {
        return;
    }
    try {
        m_pHttpFile->Close();
    } catch (CException* pException) {
        pException->Delete();
    } catch (...) {
    }
    try {
        delete m_pHttpFile;
    } catch (...) {
    }
    m_pHttpFile = nullptr;
}

void CDownLoadThread::CloseDownLoad() {
    m_qwReceived = 0;
    m_qwTotalSize = 0;
    m_bConnected = false;
    ReleaseHttpFile();
    ReleaseTempFile();
}

void CDownLoadThread::ReleaseTempFile() {
    // Deleted while still held and only while the name still reaches it, so that the name
    // deleted is never a file that somebody has put there since. A file moved into place, or
    // never held, is closed already and stays.
    if (m_TempFile.m_hFile == CFile::hFileNull) {
        return;
    }
    if (TempNameReachesHeldFile()) {
        DeleteFileA(m_szTempFile);
    }
    try {
        m_TempFile.Close();
    } catch (CException* pException) {
        pException->Delete();
        m_TempFile.Abort();
    }
}

WORD CDownLoadThread::GetProgress() const {
    // Nothing is announced: no percent rather than a division by zero.
    if (m_qwTotalSize == 0) {
        return 0;
    }
    if (m_qwReceived >= m_qwTotalSize) {
        return 100;
    }
    return static_cast<WORD>(m_qwReceived * 100 / m_qwTotalSize);
}

void CDownLoadThread::GetDownLoadStatus(tagDownLoadStatus& DownLoadStatus) {
    CThreadLockHandle LockHandle(&m_ThreadLock, true);
    DownLoadStatus.nStatus = m_nStatus;
    switch (m_nStatus) {
    case DownLoadStatus_Idle:
    case DownLoadStatus_Connecting:
        DownLoadStatus.wProgress = 0;
        lstrcpynA(DownLoadStatus.szStatusText, g_szDownLoadConnecting, sizeof(DownLoadStatus.szStatusText));
        break;
    case DownLoadStatus_Transferring:
        DownLoadStatus.wProgress = GetProgress();
        break;
    case DownLoadStatus_Finished:
        DownLoadStatus.wProgress = 100;
        lstrcpynA(DownLoadStatus.szStatusText, g_szDownLoadFinished, sizeof(DownLoadStatus.szStatusText));
        break;
    case DownLoadStatus_Failed:
        DownLoadStatus.wProgress = 0;
        lstrcpynA(DownLoadStatus.szStatusText, g_szDownLoadFailed, sizeof(DownLoadStatus.szStatusText));
        break;
    default:
        std::memset(&DownLoadStatus, 0, sizeof(DownLoadStatus));
        break;
    }
}

enDownLoadResult CDownLoadThread::GetDownLoadResult() {
    CThreadLockHandle LockHandle(&m_ThreadLock, true);
    return m_DownLoadResult;
}

bool CDownLoadThread::StartTransfer() {
    if (StartThead()) return true;
    PublishFailure(DownLoadResult_ConnectFailed);
    return false;
}
