// The services alive in this process, so that the module's detach can make them forget their
// windows before the windows go. UI thread only.
#pragma once

class CDownLoadService;

// Makes the registry now, so that it is destroyed only after exit handlers registered later.
void PrepareServiceRegistry();
void RegisterService(CDownLoadService* pDownLoadService);
void UnregisterService(CDownLoadService* pDownLoadService);
// Every live service drops its window pointer; the windows are ended by the caller.
void ForgetAllServiceMissions();
