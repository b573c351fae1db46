// The mission windows alive in this process, so that the module's detach can stop their
// transfers before the process ends: no worker thread may run module code while the module
// goes. UI thread only.
#pragma once

class CDownLoadMission;

void RegisterMission(CDownLoadMission* pDownLoadMission);
void UnregisterMission(CDownLoadMission* pDownLoadMission);
void StopAllMissionTransfers();
