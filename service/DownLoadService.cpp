/*
 * Implements the life, interface lookup and sink of the download service. Construction enters the
 * object in CServiceRegistry; destruction takes it out again and detaches the mission window from
 * it. Clients reach it through QueryInterface and end it with Release. No references are counted,
 * so one Release ends the object for every holder of a pointer.
 */
#include "service/DownLoadService.h"

#include "afx/object.h"
#include "mission/DownLoadMission.h"
#include "service/ServiceRegistry.h"

CDownLoadService::CDownLoadService()
    : m_dwServiceData(0), m_pIDownLoadServiceSink(nullptr), m_pDownLoadMission(nullptr) {
    CServiceRegistry::Add(this);
}

// The window and its transfers outlive the service; the lobby's sink is not released. The
// window forgets this service, so that no report of a later finish reaches it.
CDownLoadService::~CDownLoadService() {
    CServiceRegistry::Remove(this);
    if (m_pDownLoadMission != nullptr) m_pDownLoadMission->DetachMissionSink();
    m_pDownLoadMission = nullptr;
}

bool CDownLoadService::IsValid() { return AfxIsValidAddress(this, sizeof(CDownLoadService), TRUE) != FALSE; }

bool CDownLoadService::Release() {
    // The object is gone after this line, so nothing below may touch a member.
    if (IsValid()) delete this;
    return true;
}

void* CDownLoadService::QueryInterface(const IID& Guid, DWORD dwQueryVer) {
    if (IsEqualInterfaceId(Guid, IID_IDownLoadService) &&
        InterfaceVersionAccepted(dwQueryVer, GetProductVer(VER_IDownLoadService), GetMainVer(VER_IDownLoadService),
                                 GetSubVer(VER_IDownLoadService)))
        return static_cast<IDownLoadService*>(this);
    // Answers through the same base as the service interface, so both queries give the same
    // address.
    if (IsEqualInterfaceId(Guid, IID_IUnknownEx) &&
        InterfaceVersionAccepted(dwQueryVer, GetProductVer(VER_IUnknownEx), GetMainVer(VER_IUnknownEx),
                                 GetSubVer(VER_IUnknownEx)))
        return static_cast<IDownLoadService*>(this);
    return nullptr;
}

int32_t CDownLoadService::GetDownLoadMissionCount() { return m_MissionArray1.GetCount(); }

bool CDownLoadService::SetDownLoadServiceSink(IUnknownEx* pIUnknownEx) {
    // The old sink is dropped first, so a null argument or a refused query leaves no sink and
    // returns false.
    m_pIDownLoadServiceSink = nullptr;
    if (pIUnknownEx != nullptr)
        m_pIDownLoadServiceSink = static_cast<IDownLoadServiceSink*>(
            pIUnknownEx->QueryInterface(IID_IDownLoadServiceSink, VER_IDownLoadServiceSink));
    return m_pIDownLoadServiceSink != nullptr;
}

void CDownLoadService::OnMissionFinish(int32_t, CDownLoadMission*) {}
