// The post-download step, called at the end of every tick of a busy slot with the window, the
// slot's request copy, the tick's snapshot and the worker's final path. Nothing while the
// transfer runs; a finished game package is installed and announced, a lobby update is
// installed and the process ends, the lobby installer is started and the process ends; a
// failed transfer is released or held as its request says. A failed installation releases
// the slot, sets the installation error notice and reports MissionResult_Released. No
// exception leaves it. UI thread.
#pragma once

#include "install/InstallWindow.h"
#include "interface/DownLoadRequest.h"
#include "transfer/DownLoadStatus.h"

void ConcludeDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const tagDownLoadStatus* pDownLoadStatus, const char* pszTargetFile);

