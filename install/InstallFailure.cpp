// What every branch shares: the release of a failed transfer and the failure of an
// installation.
#include "install/InstallBranches.h"
#include "install/InstallTexts.h"
#include "internal/RequestFailure.h"

const char* const kNoInstallDirCause =
    "the lobby's install directory (the registry's Path) is missing, empty or longer than 259 characters";

void ReleaseFailedDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest, const char*) {
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}

// The release comes first: when it leaves both slots free it empties every text, the notice
// included, so the notice is set after it.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest, const char* pszCause) {
    if (pDownLoadRequest != nullptr) ReportRequestFailure(*pDownLoadRequest, "install", pszCause);
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.SetNotice(kInstallErrorText);
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}
