/*
 * Ignores every status but finished, runs the test's hook if one is set, then frees the slot and
 * reports the package as installed.
 */
#include "conclusion_probe.h"

#include "install/ConcludeDownLoad.h"

namespace qeltest {
// A function-local static, made on first use, so callers in any file find it ready.
std::function<void()>& OnFinishedTick() {
    static std::function<void()> onFinishedTick;
    return onFinishedTick;
}
}  // namespace qeltest

void ConcludeDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const tagDownLoadStatus* pDownLoadStatus, const tagDownLoadedFile&) {
    if (pDownLoadStatus->nStatus != DownLoadStatus_Finished) return;
    if (qeltest::OnFinishedTick()) qeltest::OnFinishedTick()();
    InstallWindow.ReleaseDownLoad(pDownLoadRequest);
    InstallWindow.ReportMissionFinish(MissionResult_Installed);
}
