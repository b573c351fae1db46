// The mission windows alive in this process, so that the module's detach can stop their
// transfers before the process ends: no worker thread may run module code while the module
// goes. UI thread only.
#pragma once

#include "internal/LiveObjects.h"

class CDownLoadMission;

using CMissionRegistry = CLiveObjects<CDownLoadMission>;

// Stops every window's transfers, as the close button does, and destroys the windows of the
// calling thread with their objects, so that no window is left whose procedure lies in an
// unloaded module. Windows of other threads are only stopped.
void EndAllMissions();
