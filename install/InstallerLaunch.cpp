// The lobby installer branch: "vevi.exe" in the lobby's "Download" directory is started and
// the process ends, so that the installer can replace the lobby. It runs only when it is the
// file this transfer has just produced: any other file there, such as one that a game package
// carried into the directory, is never run. It is opened once, checked on that handle and
// started from it, so nothing put at the name after the check runs. The request carries no
// checksum to check it against.
#include <cstdlib>

#include "install/InstallBranches.h"
#include "install/LobbyPaths.h"
#include "install/SameFile.h"
#include "win32/files.h"
#include "win32/shell.h"
#include "win32/windows.h"

namespace {
// The log's cause when the installer did not start, else empty; *ppszNoticeCause the
// notice's, when there is one.
std::string StartInstaller(const tagDownLoadedFile& DownLoadedFile, const char** ppszNoticeCause) {
    char szInstallDir[MAX_PATH] = {};
    char szInstaller[MAX_PATH] = {};
    if (!ReadInstallDir(szInstallDir) || !ComposeDownloadPath(szInstaller, szInstallDir, "vevi.exe"))
        return kNoInstallDirCause;
    HANDLE hInstaller = OpenDownLoadedFile(szInstaller, DownLoadedFile.pIdentity, ppszNoticeCause);
    if (hInstaller == INVALID_HANDLE_VALUE) return DownLoadedFileCause(szInstaller, *ppszNoticeCause);
    HINSTANCE hResult = qel::ShellExecuteHandleA(hInstaller, szInstaller, nullptr, nullptr);
    CloseHandle(hInstaller);
    return reinterpret_cast<INT_PTR>(hResult) > 32 ? std::string() : "the installer " + std::string(szInstaller) + " could not be started";
}
}  // namespace

// An installer that is missing, is not the one just downloaded, or cannot be started would end
// the lobby for nothing: the installation fails and the process goes on.
void RunLobbyInstaller(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                       const tagDownLoadedFile& DownLoadedFile) {
    const char* pszNoticeCause = nullptr;
    std::string strCause = StartInstaller(DownLoadedFile, &pszNoticeCause);
    if (!strCause.empty()) {
        FailInstallation(InstallWindow, pDownLoadRequest, pszNoticeCause, strCause.c_str());
        return;
    }
    PostQuitMessage(-1);
    exit(0);
}
