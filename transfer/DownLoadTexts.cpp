/*
 * Holds the texts GetDownLoadStatus copies into the caller's record.
 */
#include "transfer/DownLoadTexts.h"

// Serves Idle too; Transferring copies no text.
const char g_szDownLoadConnecting[] = "正连接.";
const char g_szDownLoadFinished[] = "成功";
const char g_szDownLoadFailed[] = "失败";
