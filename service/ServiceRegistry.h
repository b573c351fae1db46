// The services alive in this process, so that the module's detach can make them forget their
// windows before the windows go. UI thread only.
#pragma once

#include "internal/LiveObjects.h"

class CDownLoadService;

using CServiceRegistry = CLiveObjects<CDownLoadService>;

// Every live service drops its window pointer; the windows are ended by the caller.
void ForgetAllServiceMissions();
