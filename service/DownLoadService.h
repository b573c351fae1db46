// CDownLoadService: the object behind IDownLoadService. It owns at most one mission window,
// made on the first request with a record and kept for the service's life. Every operation
// runs on the lobby's UI thread; the service has no lock and no thread of its own.
#pragma once

#include "service/ArrayTemplate.h"
#include "internal/DownLoadMissionSink.h"
#include "interface/IDownLoadService.h"

class CDownLoadMission;

class CDownLoadService : public IDownLoadService, public IDownLoadMissionSink {
public:
    CDownLoadService();
    virtual ~CDownLoadService();

    bool STDMETHODCALLTYPE IsValid() override;
    bool STDMETHODCALLTYPE Release() override;
    void* STDMETHODCALLTYPE QueryInterface(const IID& Guid, DWORD dwQueryVer) override;

    int32_t STDMETHODCALLTYPE GetDownLoadMissionCount() override;
    bool STDMETHODCALLTYPE SetDownLoadServiceSink(IUnknownEx* pIUnknownEx) override;
    int32_t STDMETHODCALLTYPE AddDownLoadRequest(DWORD dwUserData, tagDownLoadRequest* pDownLoadRequest) override;
    bool STDMETHODCALLTYPE ReloadSkin() override;

    void STDMETHODCALLTYPE OnMissionFinish(int32_t nResult, CDownLoadMission* pDownLoadMission) override;

    // Drops the window pointer without touching the window, for the module's detach, which
    // ends the windows itself.
    void ForgetMission() { m_pDownLoadMission = nullptr; }

private:
    // Kept as the first value handed with every request: always 0, and nothing reads it.
    DWORD m_dwServiceData;
    IDownLoadServiceSink* m_pIDownLoadServiceSink;
    // Kept empty: nothing fills them, and GetDownLoadMissionCount answers the first one's count, 0.
    CArrayTemplate<CDownLoadMission*, CDownLoadMission* const&> m_MissionArray1;
    CArrayTemplate<CDownLoadMission*, CDownLoadMission* const&> m_MissionArray2;
    CDownLoadMission* m_pDownLoadMission;
};
