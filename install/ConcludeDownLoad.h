// The post-download step, called at the end of every tick of a busy slot with the window, the
// slot's request copy, the tick's snapshot and the file the worker made: its final path and
// the identity of the file it wrote and moved there. A package or installer is acted on only
// through a handle whose file has that identity. Nothing while the
// transfer runs; a finished game package is installed and announced, a lobby update is
// installed and the process ends, the lobby installer is started and the process ends; a
// failed transfer is released or held as its request says. A failed installation releases
// the slot, sets the installation error notice and reports MissionResult_Released. No
// exception leaves it. UI thread.
#pragma once

#include "install/InstallWindow.h"
#include "interface/DownLoadRequest.h"
#include "transfer/DownLoadStatus.h"

// What the worker says of the file it made; both are read only for a finished transfer.
struct tagDownLoadedFile {
    const char* pszPath;                // null: no path
    const tagFileIdentity* pIdentity;  // null: no file to trust
};

void ConcludeDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const tagDownLoadStatus* pDownLoadStatus, const tagDownLoadedFile& DownLoadedFile);

