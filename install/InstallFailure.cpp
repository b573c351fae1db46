// What every branch shares: the release of a failed transfer and the failure of an
// installation.
#include <string>

#include "install/InstallBranches.h"
#include "install/InstallTexts.h"
#include "internal/RequestFailure.h"

const char* const kNoInstallDirCause =
    "the lobby's install directory (the registry's Path) is missing, empty or longer than 259 characters";

std::string DownLoadedFileCause(const char* pszPath, const char* pszNoticeCause) {
    std::string strPath = pszPath != nullptr ? pszPath : "the downloaded file";
    return pszNoticeCause != nullptr ? strPath + " is not the file this transfer downloaded"
                                     : strPath + " cannot be opened";
}

void ReleaseFailedDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                           const tagDownLoadedFile&) {
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}

// The release comes first: when it leaves both slots free it empties every text, the notice
// included, so the notice is set after it. A cause follows the error text on a line of its own.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const char* pszNoticeCause, const char* pszLogCause) {
    if (pDownLoadRequest != nullptr) ReportRequestFailure(*pDownLoadRequest, "install", pszLogCause);
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    std::string strNotice(kInstallErrorText);
    if (pszNoticeCause != nullptr) strNotice.append("\n").append(pszNoticeCause);
    InstallWindow.SetNotice(strNotice.c_str());
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}
