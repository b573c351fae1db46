// The download worker's status codes, failure causes and the status snapshot that the mission
// window reads on every tick.
#pragma once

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
