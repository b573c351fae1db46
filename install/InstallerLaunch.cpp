// The lobby installer branch: "vevi.exe" in the lobby's "Download" directory is started and
// the process ends, so that the installer can replace the lobby. It runs only when it is the
// file this transfer has just produced: any other file there, such as one that a game package
// carried into the directory, is never run. The request carries no checksum to check it
// against.
#include <cstdlib>

#include "install/InstallBranches.h"
#include "install/LobbyPaths.h"
#include "install/SameFile.h"
#include "win32/shell.h"
#include "win32/windows.h"

namespace {
// Null when the installer started, else why not.
const char* StartInstaller(const char* pszTargetFile) {
    char szInstallDir[MAX_PATH] = {};
    char szInstaller[MAX_PATH] = {};
    if (!ReadInstallDir(szInstallDir) || !ComposeDownloadPath(szInstaller, szInstallDir, "vevi.exe"))
        return kNoInstallDirCause;
    if (pszTargetFile == nullptr || !IsSameFile(szInstaller, pszTargetFile))
        return "Download\\vevi.exe below the install directory is not the file this transfer produced";
    HINSTANCE hResult = ShellExecuteA(nullptr, "open", szInstaller, nullptr, nullptr, SW_SHOWDEFAULT);
    return reinterpret_cast<INT_PTR>(hResult) > 32 ? nullptr : "the installer could not be started";
}
}  // namespace

// An installer that is missing, is not the one just downloaded, or cannot be started would end
// the lobby for nothing: the installation fails and the process goes on.
void RunLobbyInstaller(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                       const char* pszTargetFile) {
    if (const char* pszCause = StartInstaller(pszTargetFile)) {
        FailInstallation(InstallWindow, pDownLoadRequest, pszCause);
        return;
    }
    PostQuitMessage(-1);
    exit(0);
}
