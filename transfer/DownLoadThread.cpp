#include "transfer/DownLoadThread.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "internal/RequestFailure.h"
#include "shared/RequestRules.h"
#include "transfer/DownLoadBlock.h"
#include "transfer/DownLoadTexts.h"
#include "transfer/FirstBlock.h"
#include "win32/cp936.h"
#include "win32/crt.h"
#include "win32/disk_space.h"
#include "win32/errors.h"
#include "win32/file_information.h"
#include "win32/files.h"
#include "win32/held_file_move.h"
#include "win32/processors.h"

namespace {
constexpr UINT kBlockSize = kDownLoadBlockSize;
constexpr DWORD kOpenFlags = kDownLoadOpenFlags;

// The plain failure value with which the response checks refuse a response.
struct ResponseRefused {};


bool IsCancellation(const CInternetException& exception) {
    return exception.m_dwError == ERROR_INTERNET_OPERATION_CANCELLED;
}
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
    } catch (CException* pException) {
        NoteException(m_pszStep, pException);
        pException->Delete();
        PublishFailure(DownLoadResult_TransferFailed);
    } catch (...) {
        NoteCause(m_pszStep, "an unexpected error");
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
        NoteException(m_pszStep, pException);
        pException->Delete();
        ReleaseHttpFile();
        throw DownLoadResult_ConnectFailed;
    } catch (...) {
        NoteCause(m_pszStep, "an unexpected error");
        ReleaseHttpFile();
        throw DownLoadResult_ConnectFailed;
    }
    m_bConnected = true;
    m_pszStep = kStepDownload;
}

void CDownLoadThread::OpenAndStoreFirstBlock() {
    m_pHttpFile = m_InternetSession.OpenURL(m_pDownLoadRequest->szDownLoadUrl, 1, kOpenFlags, nullptr, 0);
    CheckResponseStatus();

    BYTE cbBuffer[kBlockSize];
    UINT uReadCount = m_pHttpFile->Read(cbBuffer, sizeof(cbBuffer));
    CheckFirstBlock(cbBuffer, uReadCount);

    if (!m_pHttpFile->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, m_qwTotalSize)) {
        NoteCause(kStepConnect, "the server announced no length for the body");
        throw DownLoadResult_ConnectFailed;
    }
    m_ResumeValidator.ReadFirstResponse(*m_pHttpFile, m_qwTotalSize);

    // A name that does not fit is refused rather than cut: a cut temporary name could be the
    // target's, or another file's.
    char szTargetFile[MAX_PATH];
    char szTempFile[MAX_PATH];
    if (!FormatSavePath(szTargetFile, "") || !FormatSavePath(szTempFile, qel::request::kTemporarySuffix)) {
        NoteCause(kStepSave, "the path of %s in %s does not fit %d characters", m_pDownLoadRequest->szPackageFile,
                  m_pDownLoadRequest->szSavePath, MAX_PATH - 1);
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
        if (m_qwReceived < m_qwTotalSize) {
            ResumeAfter(pException);
            return true;
        }
        // Every announced byte is stored: the body has ended, whatever broke after it.
        pException->Delete();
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
        NoteLastError("cannot write", m_szTempFile);
        throw DownLoadResult_FileFailed;
    }
    HANDLE hWritten = m_TempFile.m_hFile;
    m_TempFile.m_hFile = hHeld;
    if (!CloseHandle(hWritten) || !QueryFileIdentity(hHeld, m_TargetIdentity)) {
        NoteLastError("cannot write", m_szTempFile);
        throw DownLoadResult_FileFailed;
    }
}

// The name is checked against the held file before the move, and the move checks it again on
// the names themselves: whatever was put at the ".DTM"'s name is never moved into place.
void CDownLoadThread::MoveTempFileIntoPlace() {
    if (!TempNameReachesHeldFile()) {
        NoteCause(kStepSave, "%s is no longer the file this transfer wrote", m_szTempFile);
        throw DownLoadResult_FileFailed;
    }
    // The move itself checks the held file again, at the target's name, and undoes itself for
    // anything else: what is put at the ".DTM"'s name in between never replaces the target.
    if (!qel::MoveHeldFileA(m_TempFile.m_hFile, m_szTempFile, m_szTargetFile)) {
        NoteLastError("cannot move the download over", m_szTargetFile);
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
        if (GetLastError() == ERROR_SHARING_VIOLATION) {
            NoteCause(kStepSave, "another transfer is writing %s", pszTempFile);
        } else {
            NoteLastError("cannot create", pszTempFile);
        }
        throw DownLoadResult_FileFailed;
    }
    lstrcpynA(m_szTempFile, pszTempFile, sizeof(m_szTempFile));
}

void CDownLoadThread::CheckFreeSpace() {
    // A body that cannot fit fails now, not once it has filled the disk.
    ULARGE_INTEGER FreeBytes {};
    if (!GetDiskFreeSpaceExA(m_pDownLoadRequest->szSavePath, &FreeBytes, nullptr, nullptr)) {
        NoteLastError("cannot tell the free space of", m_pDownLoadRequest->szSavePath);
        throw DownLoadResult_ConnectFailed;
    }
    if (m_qwTotalSize > FreeBytes.QuadPart) {
        NoteCause(kStepSave, "no space: the body needs %llu bytes, %s has %llu free",
                  static_cast<unsigned long long>(m_qwTotalSize), m_pDownLoadRequest->szSavePath,
                  static_cast<unsigned long long>(FreeBytes.QuadPart));
        throw DownLoadResult_ConnectFailed;
    }
}

void CDownLoadThread::CheckResponseStatus() {
    // An error page is never stored as a package, whatever its body.
    DWORD dwStatusCode = 0;
    if (!m_pHttpFile->QueryInfoStatusCode(dwStatusCode)) {
        NoteCause(kStepConnect, "the response has no HTTP status");
        throw ResponseRefused {};
    }
    if (dwStatusCode < 200 || dwStatusCode > 299) {
        CString strStatusText;
        m_pHttpFile->QueryInfo(HTTP_QUERY_STATUS_TEXT, strStatusText);
        NoteCause(kStepConnect, "HTTP status %u %s from %s", dwStatusCode, strStatusText.GetString(),
                  UrlForLog(m_pDownLoadRequest->szDownLoadUrl).c_str());
        throw ResponseRefused {};
    }
}

void CDownLoadThread::CheckFirstBlock(const BYTE* cbBuffer, UINT uReadCount) {
    if (uReadCount < kMinFirstBlock) {
        NoteCause(kStepConnect, "the body is %u bytes, too short for a package", uReadCount);
        throw ResponseRefused {};
    }
    if (!IsAcceptableFirstBlock(cbBuffer, uReadCount)) {
        NoteCause(kStepConnect, "refused an HTML page from %s: not a package",
                  UrlForLog(m_pDownLoadRequest->szDownLoadUrl).c_str());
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

// The cause is written before the failure is published, so that whoever sees the failure
// finds its line in the log.
void CDownLoadThread::PublishFailure(enDownLoadResult DownLoadResult) {
    if (!m_bCancelled && m_pDownLoadRequest != nullptr) {
        tagDownLoadCause DownLoadCause {};
        GetDownLoadCause(DownLoadCause);
        ReportRequestFailure(*m_pDownLoadRequest, DownLoadCause.szStep, DownLoadCause.szText);
    }
    m_ThreadLock.Lock();
    m_nStatus = DownLoadStatus_Failed;
    m_DownLoadResult = DownLoadResult;
    m_ThreadLock.Unlock();
}

void CDownLoadThread::NoteCause(LPCSTR pszStep, LPCSTR pszFormat, ...) {
    CThreadLockHandle LockHandle(&m_ThreadLock, true);
    if (m_DownLoadCause.szText[0] != 0) return;
    lstrcpynA(m_DownLoadCause.szStep, pszStep, sizeof(m_DownLoadCause.szStep));
    va_list arguments;
    va_start(arguments, pszFormat);
    std::vsnprintf(m_DownLoadCause.szText, sizeof(m_DownLoadCause.szText), pszFormat, arguments);
    va_end(arguments);
}

void CDownLoadThread::NoteLastError(LPCSTR pszWhat, LPCSTR pszPath) {
    char szError[128];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, szError,
                   sizeof(szError), nullptr);
    NoteCause(kStepSave, "%s %s: %s", pszWhat, pszPath, szError);
}

// libcurl's own text for a network fault; the file and the system's error for a file fault.
void CDownLoadThread::NoteException(LPCSTR pszStep, CException* pException) {
    if (auto* pInternet = dynamic_cast<CInternetException*>(pException)) {
        if (IsCancellation(*pInternet)) m_bCancelled = true;
        NoteCause(pszStep, "%s", pInternet->m_szDetail[0] != 0 ? pInternet->m_szDetail : "a network error");
    } else if (auto* pFile = dynamic_cast<CFileException*>(pException)) {
        char szError[128];
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(pFile->m_lOsError), 0, szError, sizeof(szError), nullptr);
        NoteCause(kStepSave, "cannot write %s: %s", pFile->m_strFileName[0] != 0 ? pFile->m_strFileName : m_szTempFile,
                  szError);
    } else if (dynamic_cast<CMemoryException*>(pException) != nullptr) {
        NoteCause(pszStep, "out of memory");
    } else {
        NoteCause(pszStep, "an unexpected error");
    }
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

void CDownLoadThread::GetDownLoadCause(tagDownLoadCause& DownLoadCause) {
    CThreadLockHandle LockHandle(&m_ThreadLock, true);
    DownLoadCause = m_DownLoadCause;
}

bool CDownLoadThread::StartTransfer() {
    if (StartThead()) return true;
    NoteCause(kStepConnect, "the transfer's thread could not be started");
    PublishFailure(DownLoadResult_ConnectFailed);
    return false;
}
