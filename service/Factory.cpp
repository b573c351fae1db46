#include <new>

#include "service/DownLoadService.h"
#include "service/ModuleEntry.h"
#include "service/ServiceTexts.h"

// Makes a service and answers with the asked interface; every failure, allocation included,
// ends here as null, and no half-made object survives.
extern "C" void* CreateDownLoadServiceQel(const GUID& Guid, DWORD dwInterfaceVer) {
    if (!IsModuleRegistered()) return nullptr;
    CDownLoadService* pDownLoadService = nullptr;
    try {
        pDownLoadService = new (std::nothrow) CDownLoadService();
        if (pDownLoadService == nullptr) throw kServiceCreateFailedText;
        void* pObject = pDownLoadService->QueryInterface(Guid, dwInterfaceVer);
        if (pObject == nullptr) throw kServiceQueryFailedText;
        return pObject;
    } catch (...) {
    }
    try {
        delete pDownLoadService;
    } catch (...) {
    }
    return nullptr;
}
