#include "service/ServiceRegistry.h"

#include <algorithm>
#include <vector>

#include "service/DownLoadService.h"

namespace {
std::vector<CDownLoadService*>& Services() {
    static std::vector<CDownLoadService*> services;
    return services;
}
}  // namespace

void PrepareServiceRegistry() { Services(); }

void RegisterService(CDownLoadService* pDownLoadService) { Services().push_back(pDownLoadService); }

void UnregisterService(CDownLoadService* pDownLoadService) {
    auto& services = Services();
    services.erase(std::remove(services.begin(), services.end(), pDownLoadService), services.end());
}

void ForgetAllServiceMissions() {
    for (CDownLoadService* pDownLoadService : Services()) pDownLoadService->ForgetMission();
}
