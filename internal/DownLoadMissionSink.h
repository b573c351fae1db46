// IDownLoadMissionSink: how a mission window reports the end of a transfer to its service,
// with result 3 (finished and installed) or 4 (failed and released). Never leaves the module.
#pragma once

#include "win32/types.h"

class CDownLoadMission;

struct IDownLoadMissionSink {
    virtual void STDMETHODCALLTYPE OnMissionFinish(int32_t nResult, CDownLoadMission* pDownLoadMission) = 0;
};
