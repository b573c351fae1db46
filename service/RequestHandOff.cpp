#include "service/DownLoadService.h"

int32_t CDownLoadService::AddDownLoadRequest(DWORD dwUserData, tagDownLoadRequest* pDownLoadRequest) {
    (void)dwUserData;
    if (pDownLoadRequest == nullptr) return 0;
    // The mission window takes the request over once it exists in this module.
    return 0;
}

bool CDownLoadService::ReloadSkin() { return true; }
