// Mission windows alive in this process, so that the module's detach can stop their transfers
// before the process ends (no worker thread may run module code while the module goes).
// UI thread only.
#pragma once

class CDownLoadMission;

void RegisterServiceMission(CDownLoadMission* pDownLoadMission);
void UnregisterServiceMission(CDownLoadMission* pDownLoadMission);
// Cancels every slot of every registered window, as the close button does.
void StopAllServiceMissions();
