// The branches of ConcludeDownLoad, and the failure they share. Each takes the window, the
// slot's request copy and the file the worker made (its final path and identity).
#pragma once

#include "install/InstallWindow.h"
#include "install/ConcludeDownLoad.h"
#include "interface/DownLoadRequest.h"

void InstallGamePackage(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const tagDownLoadedFile& DownLoadedFile);
void InstallLobbyUpdate(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const tagDownLoadedFile& DownLoadedFile);
void RunLobbyInstaller(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                       const tagDownLoadedFile& DownLoadedFile);
void ReleaseFailedDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                           const tagDownLoadedFile& DownLoadedFile);

// Releases the slot, sets the installation error notice (with the cause, when one is given)
// and reports MissionResult_Released.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const char* pszCause = nullptr);
