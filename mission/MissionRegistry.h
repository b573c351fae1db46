// The mission windows alive in this process, so that the module's detach can stop their
// transfers before the process ends: no worker thread may run module code while the module
// goes. UI thread only.
#pragma once

class CDownLoadMission;

// Makes the registry now, so that it is destroyed only after exit handlers registered later.
void PrepareMissionRegistry();
void RegisterMission(CDownLoadMission* pDownLoadMission);
void UnregisterMission(CDownLoadMission* pDownLoadMission);
// Stops every window's transfers, as the close button does, and destroys the windows of the
// calling thread with their objects, so that no window is left whose procedure lies in an
// unloaded module. Windows of other threads are only stopped.
void EndAllMissions();
