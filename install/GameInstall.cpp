// The game package branch: the package is extracted into the lobby's install directory
// (registry value Path), the slot released, the lobby's main window told with
// WM_DOWNLOAD_FINISH and the sink with MissionResult_Installed. Only a package installed
// whole is announced, and only the file the transfer downloaded is installed: it is opened
// once and read through that handle.
#include "afx/winthread.h"
#include "install/InstallBranches.h"
#include "install/LobbyPaths.h"
#include "install/SameFile.h"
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

// The log's cause when the package did not install whole, else empty; *ppszNoticeCause the
// notice's, when there is one.
std::string InstallPackage(const tagDownLoadedFile& DownLoadedFile, const char** ppszNoticeCause) {
    char szInstallDir[MAX_PATH] = {};
    if (!ReadInstallDir(szInstallDir)) return kNoInstallDirCause;
    HANDLE hPackage = OpenDownLoadedFile(DownLoadedFile.pszPath, DownLoadedFile.pIdentity, ppszNoticeCause);
    if (hPackage == INVALID_HANDLE_VALUE) return DownLoadedFileCause(DownLoadedFile.pszPath, *ppszNoticeCause);
    tagPackageOutcome outcome = ExtractPackageFile(hPackage, szInstallDir);
    if (outcome.Whole()) return std::string();
    return outcome.strCause.empty() ? "the package did not install whole" : outcome.strCause;
}
}  // namespace

void InstallGamePackage(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const tagDownLoadedFile& DownLoadedFile) {
    WORD wKindID = pDownLoadRequest->wKindID;
    const char* pszNoticeCause = nullptr;
    std::string strCause = InstallPackage(DownLoadedFile, &pszNoticeCause);
    if (!strCause.empty()) {
        FailInstallation(InstallWindow, pDownLoadRequest, pszNoticeCause, strCause.c_str());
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
