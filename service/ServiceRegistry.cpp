#include "service/ServiceRegistry.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<CDownLoadMission*>& Missions() {
    static std::vector<CDownLoadMission*> missions;
    return missions;
}
}  // namespace

void RegisterServiceMission(CDownLoadMission* pDownLoadMission) { Missions().push_back(pDownLoadMission); }

void UnregisterServiceMission(CDownLoadMission* pDownLoadMission) {
    auto& missions = Missions();
    missions.erase(std::remove(missions.begin(), missions.end(), pDownLoadMission), missions.end());
}

void StopAllServiceMissions() { Missions().clear(); }
