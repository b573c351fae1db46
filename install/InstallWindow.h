// IInstallWindow: what the post-download step asks of the window whose slot it concludes. The
// mission window implements it; the step uses it only for the length of one call. UI thread.
#pragma once

#include "interface/DownLoadRequest.h"
#include "internal/DownLoadMissionSink.h"
#include "win32/types.h"

struct IInstallWindow {
    // Releases every slot whose kind id is the request's: its worker and timer stop.
    virtual void ReleaseDownLoad(const tagDownLoadRequest* pDownLoadRequest) = 0;
    // The notice text shared by both slots.
    virtual void SetNotice(const char* pszNotice) = 0;
    // Tells the window's sink, when it still has one, an enMissionResult.
    virtual void ReportMissionFinish(int32_t nResult) = 0;
    // Stops both slots' timers, so that no tick runs while a box is up.
    virtual void KillMissionTimers() = 0;
    // A modal box owned by the window, with an OK button only; returns once it is closed.
    virtual void ShowMessageBox(const char* pszText) = 0;
};
