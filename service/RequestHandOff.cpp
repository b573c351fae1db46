// The hand-off of requests to the mission window: the window is made on the first request
// with a record, shown whenever a request arrives while it is hidden, and given every request.
#include <cstring>

#include "afx/extension.h"
#include "afx/winthread.h"
#include "mission/DownLoadMission.h"
#include "res/resource.h"
#include "service/DownLoadService.h"
#include "shared/RequestRules.h"
#include "win32/modules.h"

namespace {
bool IsTerminated(const char* szText, size_t nSize) { return std::memchr(szText, 0, nSize) != nullptr; }

// A record whose texts lack their terminators would be read past its end, and the free slot's
// kind id would mark its slot free under a running worker; a package file that is empty or
// climbs out of the save path with ".." would be written where the lobby did not ask. Such
// records are refused.
bool IsSoundRequest(const tagDownLoadRequest& request) {
    return IsTerminated(request.szTitle, sizeof(request.szTitle)) &&
           IsTerminated(request.szPackageFile, sizeof(request.szPackageFile)) &&
           IsTerminated(request.szSavePath, sizeof(request.szSavePath)) &&
           IsTerminated(request.szDownLoadUrl, sizeof(request.szDownLoadUrl)) && request.wKindID != qel::request::kFreeSlotKindID &&
           qel::request::IsSoundPackageFile(request.szPackageFile);
}

// Creates the window's dialog from this module's template, owned by the lobby's main window.
void CreateMissionDialog(CDownLoadMission* pDownLoadMission) {
    AfxSetResourceHandle(GetModuleHandleA("qelTransfers.dll"));
    CWinThread* pThread = AfxGetThread();
    CWnd* pParentWnd = pThread != nullptr ? pThread->m_pMainWnd : nullptr;
    pDownLoadMission->Create(IDD_DOWNLOAD_MISSION, pParentWnd);
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
}
}  // namespace

int32_t CDownLoadService::AddDownLoadRequest(DWORD dwUserData, tagDownLoadRequest* pDownLoadRequest) {
    if (pDownLoadRequest == nullptr || !IsSoundRequest(*pDownLoadRequest)) return 0;
    if (m_pDownLoadMission == nullptr) {
        m_pDownLoadMission = new CDownLoadMission(static_cast<IDownLoadMissionSink*>(this));
        CreateMissionDialog(m_pDownLoadMission);
    }
    // A minimised window counts as visible and stays minimised.
    if (!m_pDownLoadMission->IsWindowVisible()) m_pDownLoadMission->ShowWindow(SW_SHOW);
    m_pDownLoadMission->StartDownLoad(m_dwServiceData, dwUserData, pDownLoadRequest);
    return 0;
}

bool CDownLoadService::ReloadSkin() {
    if (m_pDownLoadMission != nullptr) m_pDownLoadMission->ReloadSkin();
    return true;
}
