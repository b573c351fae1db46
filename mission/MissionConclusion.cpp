// The window's side of the post-download step: the members that hand a slot over to it, and
// what the step may do to the window.
#include "install/ConcludeDownLoad.h"
#include "mission/DownLoadMission.h"

void CDownLoadMission::ConcludeDownLoad(const tagDownLoadRequest* pDownLoadRequest,
                                        const tagDownLoadStatus* pDownLoadStatus,
                                        const tagDownLoadedFile& DownLoadedFile) {
    ::ConcludeDownLoad(*this, pDownLoadRequest, pDownLoadStatus, DownLoadedFile);
}

void CDownLoadMission::ReleaseDownLoad(const tagDownLoadRequest* pDownLoadRequest) { FinishDownLoad(pDownLoadRequest); }

void CDownLoadMission::SetNotice(const char* pszNotice) { m_strNotice = pszNotice; }

// A window that outlived its service has no sink any more.
void CDownLoadMission::ReportMissionFinish(int32_t nResult) {
    if (m_pDownLoadMissionSink != nullptr) m_pDownLoadMissionSink->OnMissionFinish(nResult, this);
}

void CDownLoadMission::KillMissionTimers() {
    KillTimer(IDT_MISSION_1);
    KillTimer(IDT_MISSION_2);
}

void CDownLoadMission::ShowMessageBox(const char* pszText) { MessageBox(pszText, nullptr, MB_OK); }
