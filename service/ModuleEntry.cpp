#include "service/ModuleEntry.h"

#include <cstdlib>

#include "afx/extension.h"
#include "res/ModuleResources.h"
#include "service/ServiceRegistry.h"
#include "mission/MissionRegistry.h"
#include "win32/failure_log.h"
#include "win32/modules.h"
#include "win32/resources.h"

namespace {
// Where the module says why a request failed, read once as it loads; unset, it says nothing.
constexpr const char* kFailureLogSetting = "QEL_LOG";

AFX_EXTENSION_MODULE g_DownLoadModule = {FALSE, nullptr, nullptr};
bool g_bRegistered = false;

// The module's time in the process. Its destructor is the detach: the compiler registers it
// with this library, so it runs at dlclose and at process exit alike, before the statics that
// were made before it.
class ModuleLifetime {
public:
    explicit ModuleLifetime(HMODULE hModule) { OnModuleProcessAttach(hModule); }
    ~ModuleLifetime() { OnModuleProcessDetach(); }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

// A Linux library's constructor cannot make its load fail: a failed registration leaves the
// module loaded but unusable, and the factory answers null.
__attribute__((constructor)) void ProcessAttach() {
    HMODULE hModule = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ProcessAttach), &hModule);
    // What the detach uses must outlive it: made first, destroyed after it.
    CServiceRegistry::Prepare();
    CMissionRegistry::Prepare();
    static ModuleLifetime lifetime(hModule);
}
}  // namespace

bool OnModuleProcessAttach(HMODULE hModule) {
    if (g_bRegistered) return true;
    qel::OpenFailureLog(std::getenv(kFailureLogSetting));
    if (!AfxInitExtensionModule(g_DownLoadModule, hModule)) return false;
    ModuleResourceTable resources = GetModuleResourceTable();
    qel::RegisterModuleResources(hModule, resources.entries, resources.count);
    // The framework owns the library object from here on.
    new CDynLinkLibrary(g_DownLoadModule, FALSE);
    g_bRegistered = true;
    return true;
}

void OnModuleProcessDetach() {
    if (!g_bRegistered) return;
    ForgetAllServiceMissions();
    EndAllMissions();
    AfxTermExtensionModule(g_DownLoadModule, FALSE);
    qel::UnregisterModuleResources(g_DownLoadModule.hModule);
    g_bRegistered = false;
    qel::CloseFailureLog();
}

bool IsModuleRegistered() { return g_bRegistered; }
