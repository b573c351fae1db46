// The download worker after its transfer broke: it tries again while the retry policy allows,
// resuming the ".DTM" where a provably unchanged file continues, or starting it over from a
// response that carries the whole file. Nothing of two versions of the file ever shares the
// ".DTM": a continuation is appended only after the validator's verdict, and a new beginning
// truncates the file before its first block is written.
#include <string>

#include "transfer/DownLoadBlock.h"
#include "transfer/DownLoadThread.h"
#include "transfer/FirstBlock.h"
#include "win32/files.h"

void CDownLoadThread::ResumeAfter(CInternetException* pException) {
    // An error that a new request cannot mend, or no try left, fails as a single try does.
    if (!CDownLoadRetry::IsRetryableError(pException->m_dwError) || !m_DownLoadRetry.HasTriesLeft()) {
        throw pException;
    }
    // What broke it says why, should no try mend it.
    const std::string strBreak = pException->m_szDetail;
    pException->Delete();
    ReleaseHttpFile();
    while (m_DownLoadRetry.WaitForNextTry()) {
        if (TryToResume()) {
            return;
        }
    }
    NoteCause(kStepDownload, "%s; no retry could continue it", strBreak.c_str());
    throw DownLoadResult_TransferFailed;
}

bool CDownLoadThread::TryToResume() {
    const ULONGLONG qwStored = m_qwReceived;
    const std::string strHeaders = m_ResumeValidator.RequestHeaders(qwStored);
    try {
        m_pHttpFile = m_InternetSession.OpenURL(m_pDownLoadRequest->szDownLoadUrl, 1, kDownLoadOpenFlags,
                                                strHeaders.empty() ? nullptr : strHeaders.c_str(), 0);
        switch (m_ResumeValidator.Judge(*m_pHttpFile, qwStored)) {
        case enResumeVerdict::Append:
            m_TempFile.Seek(static_cast<LONGLONG>(qwStored), CFile::begin);
            return true;
        case enResumeVerdict::StartOver:
            StartOverFromResponse();
            return true;
        case enResumeVerdict::Refetch:
            // A range answered wrongly once is never trusted again.
            m_ResumeValidator.Distrust();
            break;
        case enResumeVerdict::TryAgain:
            break;
        case enResumeVerdict::Fail:
            NoteCause(kStepDownload, "a retry's response could not continue the file nor start it over");
            ReleaseHttpFile();
            throw DownLoadResult_TransferFailed;
        }
    } catch (CInternetException* pException) {
        bool bRetryable = CDownLoadRetry::IsRetryableError(pException->m_dwError);
        if (!bRetryable) NoteException(kStepDownload, pException);
        pException->Delete();
        ReleaseHttpFile();
        if (!bRetryable) {
            throw DownLoadResult_TransferFailed;
        }
        return false;
    }
    ReleaseHttpFile();
    return false;
}

void CDownLoadThread::StartOverFromResponse() {
    // This response carries the file's beginning: it passes the checks the first one passed.
    BYTE cbBuffer[kDownLoadBlockSize];
    UINT uReadCount = m_pHttpFile->Read(cbBuffer, sizeof(cbBuffer));
    ULONGLONG qwTotalSize = 0;
    if (!IsAcceptableFirstBlock(cbBuffer, uReadCount) ||
        !m_pHttpFile->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, qwTotalSize)) {
        NoteCause(kStepDownload, "a retry started the file over with a page, a short body or no length");
        throw DownLoadResult_TransferFailed;
    }
    m_ResumeValidator.ReadFirstResponse(*m_pHttpFile, qwTotalSize);

    m_TempFile.Seek(0, CFile::begin);
    if (!SetEndOfFile(m_TempFile.m_hFile)) {
        NoteLastError("cannot start over", m_szTempFile);
        throw DownLoadResult_TransferFailed;
    }
    PublishRestart(qwTotalSize);
    try {
        CheckFreeSpace();
    } catch (enDownLoadResult) {
        // A later step's failure, whatever the first step would call it.
        throw DownLoadResult_TransferFailed;
    }
    m_TempFile.Write(cbBuffer, uReadCount);
    PublishReceived(uReadCount);
}

void CDownLoadThread::PublishRestart(ULONGLONG qwTotalSize) {
    m_ThreadLock.Lock();
    m_qwReceived = 0;
    m_qwTotalSize = qwTotalSize;
    m_ThreadLock.Unlock();
}
