// What every branch shares: the release of a failed transfer, the failure of an installation
// and the report to the sink.
#include "install/InstallTexts.h"
#include "mission/DownLoadMission.h"

void CDownLoadMission::ReleaseFailedDownLoad(const tagDownLoadRequest* pDownLoadRequest, const char*) {
    FinishDownLoad(pDownLoadRequest);
    ReportMissionFinish(DownLoadStatus_Failed);
}

// The release comes first: when it leaves both slots free it empties every text, the notice
// included, so the notice is set after it.
void CDownLoadMission::FailInstallation(const tagDownLoadRequest* pDownLoadRequest) {
    FinishDownLoad(pDownLoadRequest);
    m_strNotice = kInstallErrorText;
    ReportMissionFinish(DownLoadStatus_Failed);
}

// A window that outlived its service has no sink any more.
void CDownLoadMission::ReportMissionFinish(int32_t nResult) {
    if (m_pDownLoadMissionSink != nullptr) m_pDownLoadMissionSink->OnMissionFinish(nResult, this);
}
