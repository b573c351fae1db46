#include "mission/MissionRegistry.h"

#include <algorithm>
#include <vector>

#include "mission/DownLoadMission.h"
#include "win32/windows.h"

namespace {
std::vector<CDownLoadMission*>& Missions() {
    static std::vector<CDownLoadMission*> missions;
    return missions;
}
}  // namespace

void PrepareMissionRegistry() { Missions(); }

void RegisterMission(CDownLoadMission* pDownLoadMission) { Missions().push_back(pDownLoadMission); }

void UnregisterMission(CDownLoadMission* pDownLoadMission) {
    auto& missions = Missions();
    missions.erase(std::remove(missions.begin(), missions.end(), pDownLoadMission), missions.end());
}

void EndAllMissions() {
    std::vector<CDownLoadMission*> missions = Missions();
    for (CDownLoadMission* pDownLoadMission : missions) {
        pDownLoadMission->StopTransfers();
        HWND hWnd = pDownLoadMission->GetSafeHwnd();
        if (hWnd == nullptr || GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId()) {
            if (hWnd != nullptr) pDownLoadMission->DestroyWindow();
            delete pDownLoadMission;
        }
    }
}
