// What every branch shares: the release of a failed transfer and the failure of an
// installation.
#include <string>

#include "install/InstallBranches.h"
#include "install/InstallTexts.h"

void ReleaseFailedDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                           const tagDownLoadedFile&) {
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}

// The release comes first: when it leaves both slots free it empties every text, the notice
// included, so the notice is set after it. A cause follows the error text on a line of its own.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest, const char* pszCause) {
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    std::string strNotice(kInstallErrorText);
    if (pszCause != nullptr) strNotice.append("\n").append(pszCause);
    InstallWindow.SetNotice(strNotice.c_str());
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}
