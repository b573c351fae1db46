/*
 * Drives one download from request to outcome for the tests. Request fills the fixture's request
 * and remembers the directory and file name from which Target and Temp build their paths. Run then
 * hands that request to a fresh worker, waits for its end and copies its status out before closing
 * it. So Request comes before Run, and a later Request changes both paths.
 */
#include "transfer/download_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qeltest {
using namespace std::chrono_literals;

void CProbedDownLoadThread::SetCounters(int32_t nStatus, ULONGLONG qwReceived, ULONGLONG qwTotalSize) {
    CThreadLockHandle handle(&m_ThreadLock, true);
    m_nStatus = nStatus;
    m_qwReceived = qwReceived;
    m_qwTotalSize = qwTotalSize;
}

void CProbedDownLoadThread::SetRetries(UINT uRetries, DWORD dwFirstWaitMs) {
    tagRetryPolicy policy;
    policy.uMaxRetries = uRetries;
    policy.dwFirstWaitMs = dwFirstWaitMs;
    // Replaces the whole retry object, with the policy's other fields at their defaults, so call
    // it before StartThead.
    m_DownLoadRetry = CDownLoadRetry(policy);
}

bool CProbedDownLoadThread::OnThreadRunEvent() {
    m_tid = gettid();
    // Both hooks add to this one count, before the base class does its step.
    ++m_nHooks;
    return CDownLoadThread::OnThreadRunEvent();
}

bool CProbedDownLoadThread::OnThreadConcludeEvent() {
    ++m_nHooks;
    return CDownLoadThread::OnThreadConcludeEvent();
}

tagDownLoadStatus Snapshot(CDownLoadThread& thread, const char* preset) {
    tagDownLoadStatus status {};
    // The zeroed struct and the size less one keep a terminator even when the text is cut.
    std::strncpy(status.szStatusText, preset, sizeof(status.szStatusText) - 1);
    thread.GetDownLoadStatus(status);
    return status;
}

long long FileSizeOrMinusOne(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of the label; stol passes over the blanks and stops at the
            // unit, so "VmRSS:   5124 kB" gives 5124.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

tagDownLoadRequest& DownLoadTest::Request(const std::string& path, const std::string& file,
                                           const std::string& saveDir) {
    m_strSaveDir = saveDir.empty() ? m_dir.path().string() : saveDir;
    m_strFile = file;
    m_request = {};
    // A full URL, such as one of another test server, is taken as it is.
    std::string url = path.find("://") == std::string::npos ? m_server.Url(path) : path;
    std::strncpy(m_request.szDownLoadUrl, url.c_str(), sizeof(m_request.szDownLoadUrl) - 1);
    std::strncpy(m_request.szSavePath, m_strSaveDir.c_str(), sizeof(m_request.szSavePath) - 1);
    std::strncpy(m_request.szPackageFile, file.c_str(), sizeof(m_request.szPackageFile) - 1);
    return m_request;
}

DownLoadOutcome DownLoadTest::Run() {
    CProbedDownLoadThread thread;
    thread.m_pDownLoadRequest = &m_request;
    EXPECT_TRUE(thread.StartThead());
    if (!thread.WaitForEnd(60000)) {
        ADD_FAILURE() << "the transfer did not end";
        // Stalled answers are released first, because the wait that follows has no time limit.
        m_server.ReleaseStalls();
        thread.TerminateThread(INFINITE);
    }
    DownLoadOutcome outcome;
    tagDownLoadStatus status = Snapshot(thread);
    outcome.nStatus = status.nStatus;
    outcome.wProgress = status.wProgress;
    outcome.text = status.szStatusText;
    outcome.result = thread.GetDownLoadResult();
    thread.TerminateThread(INFINITE);
    thread.CloseDownLoad();
    return outcome;
}
}  // namespace qeltest
