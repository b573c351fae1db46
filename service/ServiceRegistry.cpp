/*
 * Walks the registry of live services and makes each one forget its mission.
 */
#include "service/ServiceRegistry.h"

#include "service/DownLoadService.h"

void ForgetAllServiceMissions() {
    for (CDownLoadService* pDownLoadService : CServiceRegistry::All()) pDownLoadService->ForgetMission();
}
