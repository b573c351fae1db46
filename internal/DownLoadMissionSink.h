// IDownLoadMissionSink: how a mission window reports the end of a transfer to its service,
// with one of the results below. Never leaves the module.
#pragma once

#include "win32/types.h"

class CDownLoadMission;

// What OnMissionFinish is told.
enum enMissionResult : int32_t {
    MissionResult_Installed = 3,  // the transfer finished and its package is installed
    MissionResult_Released = 4,   // the transfer or its installation failed; the slot is free
};

struct IDownLoadMissionSink {
    virtual void STDMETHODCALLTYPE OnMissionFinish(int32_t nResult, CDownLoadMission* pDownLoadMission) = 0;
};
