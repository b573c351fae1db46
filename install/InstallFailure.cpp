// What every branch shares: the release of a failed transfer and the failure of an
// installation.
#include "install/InstallBranches.h"
#include "install/InstallTexts.h"

void ReleaseFailedDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest, const char*) {
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}

// The release comes first: when it leaves both slots free it empties every text, the notice
// included, so the notice is set after it.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest) {
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.SetNotice(kInstallErrorText);
    InstallWindow.ReportMissionFinish(MissionResult_Released);
}
