// The game package branch: the package is extracted into the lobby's install directory
// (registry value Path), the slot released, the lobby's main window told with
// WM_DOWNLOAD_FINISH and the sink with MissionResult_Installed. Only a package installed
// whole is announced.
#include "afx/winthread.h"
#include "install/InstallBranches.h"
#include "install/LobbyPaths.h"
#include "interface/IDownLoadService.h"
#include "package/ExtractPackage.h"

namespace {
// Posted, never sent, to the main window of the UI thread's framework thread object.
void PostDownLoadFinish(WORD wKindID) {
    CWinThread* pThread = AfxGetThread();
    CWnd* pMainWnd = pThread != nullptr ? pThread->m_pMainWnd : nullptr;
    if (pMainWnd == nullptr || pMainWnd->GetSafeHwnd() == nullptr) return;
    PostMessageA(pMainWnd->GetSafeHwnd(), WM_DOWNLOAD_FINISH, static_cast<WPARAM>(wKindID), 0);
}

// The cause when the package did not install whole, else empty.
std::string InstallPackage(const char* pszTargetFile) {
    char szInstallDir[MAX_PATH] = {};
    if (pszTargetFile == nullptr) return "the download left no file to install";
    if (!ReadInstallDir(szInstallDir)) return kNoInstallDirCause;
    return ExtractPackage(pszTargetFile, szInstallDir).strCause;
}
}  // namespace

void InstallGamePackage(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const char* pszTargetFile) {
    WORD wKindID = pDownLoadRequest->wKindID;
    std::string strCause = InstallPackage(pszTargetFile);
    if (!strCause.empty()) {
        FailInstallation(InstallWindow, pDownLoadRequest, strCause.c_str());
        return;
    }
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    // Released and installed: nothing after this may turn the installation into a failure.
    try {
        PostDownLoadFinish(wKindID);
        InstallWindow.ReportMissionFinish(MissionResult_Installed);
    } catch (...) {
    }
}
