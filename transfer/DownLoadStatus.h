// The download worker's status codes, failure causes and the status snapshot that the mission
// window reads on every tick, and the identity of the file that a finished transfer made.
#pragma once

#include "win32/file_information.h"
#include "win32/types.h"

enum enDownLoadStatus : int32_t {
    DownLoadStatus_Idle = 0,          // constructed; no step has run
    DownLoadStatus_Connecting = 1,    // the first step is under way
    DownLoadStatus_Transferring = 2,  // at least one block is stored; counters valid
    DownLoadStatus_Finished = 3,      // all data stored and moved to the target file
    DownLoadStatus_Failed = 4,        // the transfer failed; the result says why
};

// Why a transfer failed; raised by value inside the worker.
enum enDownLoadResult : int32_t {
    DownLoadResult_None = 0,
    DownLoadResult_TransferFailed = 1,  // a later step failed
    DownLoadResult_FileFailed = 2,      // the temporary file could not be moved to the target
    DownLoadResult_ConnectFailed = 3,   // anything failed inside the first step
};

// Why a transfer failed, in words: the step ("connect", "download", "save") and a sentence
// naming the cause (the HTTP status, libcurl's text, the file and the system's error).
// Carried beside enDownLoadResult, which stays the code that decides.
struct tagDownLoadCause {
    char szStep[16];
    char szText[384];
};

struct tagDownLoadStatus {
    WORD wProgress;           // percent 0..100
    char szStatusText[128];   // status text (GB2312), terminated
    int32_t nStatus;          // enDownLoadStatus
};

// The file a finished transfer wrote and moved to its target, as its handle saw it last: the
// volume and file index (device and inode), its size and last write time. The installation
// acts on the target only while the file it opens there has this identity, so a file put at
// the name afterwards, however like the download, is never installed or run.
struct tagFileIdentity {
    DWORD dwVolumeSerialNumber;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    FILETIME ftLastWriteTime;
};

// The identity of the file that the open handle reaches; false when it cannot be queried.
inline bool QueryFileIdentity(HANDLE hFile, tagFileIdentity& Identity) {
    BY_HANDLE_FILE_INFORMATION Information {};
    if (!GetFileInformationByHandle(hFile, &Information)) return false;
    Identity = {Information.dwVolumeSerialNumber, Information.nFileIndexHigh, Information.nFileIndexLow,
                Information.nFileSizeHigh, Information.nFileSizeLow, Information.ftLastWriteTime};
    return true;
}

inline bool IsSameFileIdentity(const tagFileIdentity& Identity, const tagFileIdentity& OtherIdentity) {
    return Identity.dwVolumeSerialNumber == OtherIdentity.dwVolumeSerialNumber &&
           Identity.nFileIndexHigh == OtherIdentity.nFileIndexHigh &&
           Identity.nFileIndexLow == OtherIdentity.nFileIndexLow &&
           Identity.nFileSizeHigh == OtherIdentity.nFileSizeHigh &&
           Identity.nFileSizeLow == OtherIdentity.nFileSizeLow &&
           Identity.ftLastWriteTime.dwLowDateTime == OtherIdentity.ftLastWriteTime.dwLowDateTime &&
           Identity.ftLastWriteTime.dwHighDateTime == OtherIdentity.ftLastWriteTime.dwHighDateTime;
}
