// The branches of ConcludeDownLoad, and the failure they share. Each takes the window, the
// slot's request copy and the worker's final path.
#pragma once

#include "install/InstallWindow.h"
#include "interface/DownLoadRequest.h"

void InstallGamePackage(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const char* pszTargetFile);
void InstallLobbyUpdate(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const char* pszTargetFile);
void RunLobbyInstaller(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                       const char* pszTargetFile);
void ReleaseFailedDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                           const char* pszTargetFile);

// Releases the slot, sets the installation error notice, reports MissionResult_Released and
// writes the cause to the failure log.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest, const char* pszCause);

// The cause of an installation whose install directory cannot be read.
extern const char* const kNoInstallDirCause;
