// The hand-off of requests to the mission window: the window is made on the first request
// with a record, shown whenever a request arrives while it is hidden, and given every request.
#include <cstring>

#include "afx/extension.h"
#include "afx/winthread.h"
#include "mission/DownLoadMission.h"
#include "res/resource.h"
#include "service/DownLoadService.h"
#include "win32/cp936.h"
#include "win32/modules.h"

namespace {
bool IsTerminated(const char* szText, size_t nSize) { return std::memchr(szText, 0, nSize) != nullptr; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether a component of the path is "..", stepping over double-byte characters (whose trail
// byte may be a backslash).
bool HasParentComponent(const char* pszPath) {
    const char* pszComponent = pszPath;
    for (const char* p = pszPath;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            if (p - pszComponent == 2 && pszComponent[0] == '.' && pszComponent[1] == '.') return true;
            if (*p == 0) return false;
            pszComponent = p + 1;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != 0) {
            ++p;
        }
    }
}

// A record whose texts lack their terminators would be read past its end, and a kind id of
// 0xFFFF would mark its slot free under a running worker; a package file that is empty or
// climbs out of the save path with ".." would be written where the lobby did not ask. Such
// records are refused.
bool IsSoundRequest(const tagDownLoadRequest& request) {
    return IsTerminated(request.szTitle, sizeof(request.szTitle)) &&
           IsTerminated(request.szPackageFile, sizeof(request.szPackageFile)) &&
           IsTerminated(request.szSavePath, sizeof(request.szSavePath)) &&
           IsTerminated(request.szDownLoadUrl, sizeof(request.szDownLoadUrl)) && request.wKindID != 0xFFFF &&
           request.szPackageFile[0] != 0 && !HasParentComponent(request.szPackageFile);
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
