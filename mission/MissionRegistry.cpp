#include "mission/MissionRegistry.h"

#include "mission/DownLoadMission.h"
#include "win32/windows.h"

void EndAllMissions() {
    for (CDownLoadMission* pDownLoadMission : CMissionRegistry::All()) {
        pDownLoadMission->StopTransfers();
        HWND hWnd = pDownLoadMission->GetSafeHwnd();
        if (hWnd == nullptr || GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId()) {
            if (hWnd != nullptr) pDownLoadMission->DestroyWindow();
            delete pDownLoadMission;
        }
    }
}
