// qel-fetch URL DIR FILE: runs one download worker on that request to its end, the way the
// mission window does: a snapshot every 300 ms, the status text and percent printed as they
// change, and at the end "finished BYTES" or "failed cause N" (with the cause in words on
// stderr). SIGINT or SIGTERM cancels the
// transfer like the window's cancel button (TerminateThread, then CloseDownLoad).
// Exit status: 0 finished, 1 failed, 2 usage error, 130 or 143 cancelled.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "transfer/DownLoadThread.h"
#include "win32/cp936.h"
#include "win32/crt.h"
#include "win32/paths.h"

namespace {
constexpr DWORD kSnapshotMs = 300;
constexpr DWORD kSignalCheckMs = 10;

volatile std::sig_atomic_t g_nSignal = 0;

void OnSignal(int nSignal) {
    g_nSignal = nSignal;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The worker's thread inherits the mask: the signals reach only this thread, and no platform
// call of the worker is interrupted by them.
void SetSignalsBlocked(bool bBlocked) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(bBlocked ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

bool CopyField(char* pszField, size_t nSize, const char* pszValue, const char* pszName) {
    if (std::strlen(pszValue) >= nSize) {
        std::fprintf(stderr, "qel-fetch: %s is longer than %zu bytes\n", pszName, nSize - 1);
        return false;
    }
    lstrcpynA(pszField, pszValue, static_cast<int>(nSize));
    return true;
}

class CSnapshotPrinter {
public:
    void Print(CDownLoadThread& DownLoadThread) {
        tagDownLoadStatus DownLoadStatus {};
        std::snprintf(DownLoadStatus.szStatusText, sizeof(DownLoadStatus.szStatusText), "%s", m_strText.c_str());
        DownLoadThread.GetDownLoadStatus(DownLoadStatus);
        std::string strText = DownLoadStatus.szStatusText;
        if (strText == m_strText && DownLoadStatus.wProgress == m_wProgress && DownLoadStatus.nStatus == m_nStatus) {
            return;
        }
        m_strText = strText;
        m_wProgress = DownLoadStatus.wProgress;
        m_nStatus = DownLoadStatus.nStatus;
        std::printf("%s %u%%\n", qel::Cp936ToUtf8(m_strText).c_str(), m_wProgress);
        std::fflush(stdout);
    }
    int32_t Status() const { return m_nStatus; }

private:
    std::string m_strText { "" };
    WORD m_wProgress { 0xFFFF };
    int32_t m_nStatus { -1 };
};

unsigned long long FileSize(const char* pszWin32Path) {
    std::string strPosixPath;
    struct stat info {};
    if (!qel::MapPath(pszWin32Path, strPosixPath) || stat(strPosixPath.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<unsigned long long>(info.st_size);
}

// Waits for the thread's end in short slices, so that a signal is seen at once, and prints
// a snapshot every 300 ms. Returns the signal that cancelled the transfer, or 0.
int RunToEnd(CDownLoadThread& DownLoadThread, CSnapshotPrinter& Printer) {
    DWORD dwSinceSnapshot = 0;
    while (!DownLoadThread.WaitForEnd(kSignalCheckMs)) {
        if (g_nSignal != 0) {
            return g_nSignal;
        }
        dwSinceSnapshot += kSignalCheckMs;
        if (dwSinceSnapshot >= kSnapshotMs) {
            dwSinceSnapshot = 0;
            Printer.Print(DownLoadThread);
        }
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qel-fetch URL DIR FILE\n");
        return 2;
    }
    static tagDownLoadRequest DownLoadRequest {};
    if (!CopyField(DownLoadRequest.szDownLoadUrl, sizeof(DownLoadRequest.szDownLoadUrl), argv[1], "URL") ||
        !CopyField(DownLoadRequest.szSavePath, sizeof(DownLoadRequest.szSavePath), argv[2], "DIR") ||
        !CopyField(DownLoadRequest.szPackageFile, sizeof(DownLoadRequest.szPackageFile), argv[3], "FILE")) {
        return 2;
    }

    InstallSignalHandlers();
    SetSignalsBlocked(true);
    auto* pDownLoadThread = new CDownLoadThread;
    pDownLoadThread->m_pDownLoadRequest = &DownLoadRequest;
    pDownLoadThread->StartTransfer();  // a thread that cannot start ends as a failure
    SetSignalsBlocked(false);

    CSnapshotPrinter Printer;
    Printer.Print(*pDownLoadThread);
    int nSignal = RunToEnd(*pDownLoadThread, Printer);
    if (nSignal != 0) {
        pDownLoadThread->TerminateThread(INFINITE);
        pDownLoadThread->CloseDownLoad();
        delete pDownLoadThread;
        std::printf("cancelled\n");
        return 128 + nSignal;
    }

    Printer.Print(*pDownLoadThread);
    int nExit = 0;
    if (Printer.Status() == DownLoadStatus_Finished) {
        std::printf("finished %llu\n", FileSize(pDownLoadThread->m_szTargetFile));
    } else {
        std::printf("failed cause %d\n", static_cast<int>(pDownLoadThread->GetDownLoadResult()));
        std::fflush(stdout);
        tagDownLoadCause DownLoadCause {};
        pDownLoadThread->GetDownLoadCause(DownLoadCause);
        if (DownLoadCause.szText[0] != 0)
            std::fprintf(stderr, "qel-fetch: %s failed: %s\n", DownLoadCause.szStep,
                         qel::EscapeControlBytes(qel::Cp936ToUtf8(DownLoadCause.szText)).c_str());
        nExit = 1;
    }
    pDownLoadThread->TerminateThread(INFINITE);
    pDownLoadThread->CloseDownLoad();
    delete pDownLoadThread;
    return nExit;
}
