// The module as a lobby loads it: dlopen of libqelTransfers.so from the program's library
// directory, CreateDownLoadServiceQel found with dlsym, the service asked for by identifier and
// version. Unload closes the module, whose detach stops any transfer still running. UI thread.
#pragma once

#include <cstdio>
#include <string>

#include "lobby/HostInterface.h"

namespace lobby {

class CModuleLoader {
public:
    CModuleLoader() = default;
    ~CModuleLoader();
    CModuleLoader(const CModuleLoader&) = delete;
    CModuleLoader& operator=(const CModuleLoader&) = delete;

    // False with a reason when the module cannot be found, loaded or has no factory.
    bool Load(std::string& error);
    // A new service (the caller ends it with Release), or null when the module refuses.
    IDownLoadService* CreateService();
    // Prints the module's version block (resource VS_VERSION_INFO) in UTF-8; false without one.
    bool PrintVersionBlock(FILE* out) const;
    void Unload();

private:
    void* m_hModule{nullptr};
    PFN_CreateDownLoadServiceQel m_pfnCreate{nullptr};
};

}  // namespace lobby
