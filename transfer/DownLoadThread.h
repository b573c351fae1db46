// CDownLoadThread fetches one download request on a thread of its own: it opens the URL,
// refuses an error status or an HTML page, stores the body block by block in
// "<save path>\<package file>.DTM" and, when the body has ended, moves that file over
// "<save path>\<package file>". It publishes its status and byte count under its lock; any
// thread may take a snapshot with GetDownLoadStatus.
//
// The ".DTM" is always a new file that the worker holds locked while it writes it: a leftover
// at the name is replaced, a link there is never written through, and a transfer of the same
// target that holds it already fails this one's first step and keeps its file. A body whose
// announced length exceeds the save directory's free space fails the first step too. The
// worker moves or deletes its ".DTM" only while it still holds it.
//
// When the body has ended, the file is flushed and its writing handle closed (a failure of
// either fails the transfer, the old target untouched), and it is moved over the target only
// while the ".DTM" name still reaches the file the worker holds. m_TargetIdentity then says
// which file that is, so that the installation acts on it and on nothing put at the name since.
//
// A transfer that breaks after its first response tries again as QEL_HTTP_RETRIES allows
// (DownLoadRetry.h): it asks for the rest of a provably unchanged file and appends it, or
// starts the ".DTM" over from a response that carries the whole file (ResumeValidator.h). The
// status stays Transferring meanwhile; after the last try the transfer fails as a single try
// does (DownLoadResume.cpp).
//
// The owner (one thread) sets m_pDownLoadRequest to its own copy of the request, which stays
// unchanged until the thread has ended, then calls StartTransfer. It ends the worker with
// TerminateThread(INFINITE) followed by CloseDownLoad, or by destroying it, which stops a
// running thread first. It reads m_szTargetFile and m_TargetIdentity only after a snapshot has
// said DownLoadStatus_Finished. One worker serves one request once.
//
// A failure keeps its cause (GetDownLoadCause) and is written once to the failure log
// (internal/RequestFailure.h), before the failure is published; a transfer ended by its
// owner's stop is no failure to report.
#pragma once

#include "afx/file.h"
#include "afx/internet.h"
#include "interface/DownLoadRequest.h"
#include "threads/service_thread.h"
#include "threads/thread_lock.h"
#include "transfer/DownLoadRetry.h"
#include "transfer/DownLoadStatus.h"
#include "transfer/FileIdentity.h"
#include "transfer/ResumeValidator.h"
#include "win32/types.h"

class CDownLoadThread : public CServiceThread {
public:
    CDownLoadThread();
    // Stops a running thread, then closes the download: safe at any moment of a transfer.
    ~CDownLoadThread() override;

    // Starts the transfer on its thread. A thread that cannot be started fails the transfer
    // at once (DownLoadResult_ConnectFailed): its owner sees it as it sees any failure.
    bool StartTransfer();
    // Fills the caller's record under the lock.
    void GetDownLoadStatus(tagDownLoadStatus& DownLoadStatus);
    // Why the transfer failed (DownLoadResult_None until it has).
    enDownLoadResult GetDownLoadResult();
    // The failure's step and cause in words; both empty until the transfer has failed.
    void GetDownLoadCause(tagDownLoadCause& DownLoadCause);
    // Ends the request and removes the temporary file; any number of times. On the owner's
    // thread only after the worker's thread has ended.
    void CloseDownLoad();

    tagDownLoadRequest* m_pDownLoadRequest { nullptr };  // the owner's copy, not owned
    char m_szTargetFile[MAX_PATH] {};                    // set when the body has ended
    tagFileIdentity m_TargetIdentity {};                 // the file moved there

protected:
    bool OnThreadConcludeEvent() override;
    bool OnThreadRunEvent() override;

    bool m_bConnected { false };
    char m_szTempFile[MAX_PATH] {};  // set once the worker holds that file
    CThreadLock m_ThreadLock;
    int32_t m_nStatus { DownLoadStatus_Idle };
    enDownLoadResult m_DownLoadResult { DownLoadResult_None };
    tagDownLoadCause m_DownLoadCause {};
    LPCSTR m_pszStep { "connect" };  // the step under way, for a cause that does not say
    bool m_bCancelled { false };      // the stop was asked for: no failure to report
    // 64-bit so that a file of 4 GiB or more is counted whole.
    ULONGLONG m_qwReceived { 0 };
    ULONGLONG m_qwTotalSize { 0 };
    CFile m_TempFile;
    CHttpFile* m_pHttpFile { nullptr };
    CInternetSession m_InternetSession;
    CDownLoadRetry m_DownLoadRetry;
    CResumeValidator m_ResumeValidator;

private:
    void ConnectServer();
    void OpenAndStoreFirstBlock();
    bool TransferData();
    void CreateSavePath();
    void CreateTempFile(LPCSTR pszTempFile);
    void CheckFreeSpace();
    void CheckResponseStatus();
    void CheckFirstBlock(const BYTE* cbBuffer, UINT uReadCount);
    void CloseWrittenFile();
    void MoveTempFileIntoPlace();
    bool TempNameReachesHeldFile();
    bool FormatSavePath(char (&szPath)[MAX_PATH], LPCSTR pszSuffix);
    void PublishReceived(UINT uReadCount);
    void PublishStatus(enDownLoadStatus nStatus);
    void PublishFailure(enDownLoadResult DownLoadResult);
    // The steps a cause names.
    static constexpr LPCSTR kStepConnect = "connect";
    static constexpr LPCSTR kStepDownload = "download";
    static constexpr LPCSTR kStepSave = "save";
    // Keeps the first cause noted; later ones are what followed from it.
    void NoteCause(LPCSTR pszStep, LPCSTR pszFormat, ...) __attribute__((format(printf, 3, 4)));
    void NoteException(LPCSTR pszStep, CException* pException);
    void NoteLastError(LPCSTR pszWhat, LPCSTR pszPath);
    void ReleaseHttpFile();
    void ReleaseTempFile();
    WORD GetProgress() const;

    // After a broken transfer (DownLoadResume.cpp).
    void ResumeAfter(CInternetException* pException);
    bool TryToResume();
    void StartOverFromResponse();
    void PublishRestart(ULONGLONG qwTotalSize);
};
