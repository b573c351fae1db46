// The branches of ConcludeDownLoad, and the failure they share. Each takes the window, the
// slot's request copy and the file the worker made (its final path and identity).
#pragma once

#include <string>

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

// Releases the slot, sets the installation error notice (with pszNoticeCause, when one is
// given), reports MissionResult_Released and writes pszLogCause, the cause in words for a
// person reading the failure log, to that log.
void FailInstallation(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const char* pszNoticeCause, const char* pszLogCause);

// The log's causes that the branches share: the install directory unreadable, and the
// downloaded file not to be opened (pszNoticeCause: what OpenDownLoadedFile said).
extern const char* const kNoInstallDirCause;
std::string DownLoadedFileCause(const char* pszPath, const char* pszNoticeCause);
