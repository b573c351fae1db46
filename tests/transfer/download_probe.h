// Test helpers for the download worker: a worker that counts its hooks and lets a test set
// its counters, a fixture with a local server and a save directory, and the outcome of a
// run to its end.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <string>

#include "support/tasks.h"
#include "support/temp_dir.h"
#include "support/http_server.h"
#include "transfer/DownLoadThread.h"

namespace qeltest {
// The snapshot texts as the worker stores them (code page 936).
inline const std::string kTextConnecting = "\xD5\xFD\xC1\xAC\xBD\xD3.";
inline const std::string kTextFinished = "\xB3\xC9\xB9\xA6";
inline const std::string kTextFailed = "\xCA\xA7\xB0\xDC";

class CProbedDownLoadThread : public CDownLoadThread {
public:
    std::atomic<int> m_nHooks { 0 };
    std::atomic<pid_t> m_tid { 0 };

    void SetCounters(int32_t nStatus, ULONGLONG qwReceived, ULONGLONG qwTotalSize);
    // Lets the worker try again uRetries times, waiting dwFirstWaitMs before the first retry.
    void SetRetries(UINT uRetries, DWORD dwFirstWaitMs = 20);

protected:
    bool OnThreadRunEvent() override;
    bool OnThreadConcludeEvent() override;
};

struct DownLoadOutcome {
    int32_t nStatus { -1 };
    enDownLoadResult result { DownLoadResult_None };
    WORD wProgress { 0xFFFF };
    std::string text;
};

tagDownLoadStatus Snapshot(CDownLoadThread& thread, const char* preset = "");
long long FileSizeOrMinusOne(const std::string& path);
long ResidentKiB();

class DownLoadTest : public ::testing::Test {
protected:
    // A request for the server's path, stored as file in saveDir (default: the temp dir).
    tagDownLoadRequest& Request(const std::string& path, const std::string& file = "pkg.zip",
                                const std::string& saveDir = "");
    // Runs a worker on the last request to its end (with a generous watchdog).
    DownLoadOutcome Run();
    std::string Target() const { return m_strSaveDir + "/" + m_strFile; }
    std::string Temp() const { return Target() + ".DTM"; }

    HttpServer m_server;
    TempDir m_dir;
    tagDownLoadRequest m_request {};
    std::string m_strSaveDir;
    std::string m_strFile;
};
}  // namespace qeltest
