/*
 * Keeps one process-wide record of the host's instance, the current resource handle and the chain
 * of extension libraries, and finds which module holds a given resource. Constructing a
 * CDynLinkLibrary puts it on the chain and destroying it takes it off again. The init and term
 * calls fill and reset the caller's own module record. Code that reads or changes the shared
 * record does so under its mutex.
 */
#include "afx/extension.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "win32/modules.h"
#include "win32/resources.h"

namespace {
// The process's module state: the host's instance, the current resource handle and the chain
// of extension libraries, most recently added first.
struct ModuleState {
    std::recursive_mutex mutex;
    HINSTANCE instance{nullptr};
    HINSTANCE resource{nullptr};
    // Tells a handle set to null from one never set: after AfxSetResourceHandle(nullptr) the
    // current handle is null and not the host's instance.
    bool resourceSet{false};
    std::vector<CDynLinkLibrary*> chain;
};

ModuleState& State() {
    static ModuleState* state = new ModuleState();  // outlives every static destructor
    return *state;
}

// Looks the host's handle up on first use and keeps it. It takes no lock, so the caller must hold
// the state's mutex.
HINSTANCE MainInstance() {
    ModuleState& state = State();
    if (state.instance == nullptr) state.instance = GetModuleHandleA(nullptr);
    return state.instance;
}

bool IsLoadedModule(HMODULE hModule) {
    // Only success matters here, not the path. A path too long for the buffer is cut but still
    // gives a nonzero count, so eight bytes are enough.
    char name[8];
    return hModule != nullptr && GetModuleFileNameA(hModule, name, sizeof(name)) != 0;
}
}  // namespace

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
    ModuleState& ms = State();
    std::lock_guard<std::recursive_mutex> lock(ms.mutex);
    ms.chain.insert(ms.chain.begin(), this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    ModuleState& ms = State();
    std::lock_guard<std::recursive_mutex> lock(ms.mutex);
    ms.chain.erase(std::remove(ms.chain.begin(), ms.chain.end(), this), ms.chain.end());
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    // Checked before the first write, so a refused handle leaves state as it was.
    if (!IsLoadedModule(hModule)) return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    ModuleState& ms = State();
    // Deleting a library runs its destructor, which erases it from the chain. Collecting the
    // matches first keeps that erase from invalidating the loop over the chain.
    std::vector<CDynLinkLibrary*> ending;
    {
        std::lock_guard<std::recursive_mutex> lock(ms.mutex);
        for (CDynLinkLibrary* library : ms.chain)
            if (bAll || library->m_hModule == state.hModule) ending.push_back(library);
    }
    for (CDynLinkLibrary* library : ending) delete library;
    state.bInitialized = FALSE;
}

HINSTANCE AfxGetResourceHandle() {
    ModuleState& ms = State();
    std::lock_guard<std::recursive_mutex> lock(ms.mutex);
    return ms.resourceSet ? ms.resource : MainInstance();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    ModuleState& ms = State();
    std::lock_guard<std::recursive_mutex> lock(ms.mutex);
    ms.resource = hInstResource;
    ms.resourceSet = true;
}

HINSTANCE AfxGetInstanceHandle() {
    ModuleState& ms = State();
    std::lock_guard<std::recursive_mutex> lock(ms.mutex);
    return MainInstance();
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    ModuleState& ms = State();
    std::lock_guard<std::recursive_mutex> lock(ms.mutex);
    HINSTANCE current = ms.resourceSet ? ms.resource : MainInstance();
    if (current != nullptr && FindResourceA(current, lpszName, lpszType) != nullptr) return current;
    for (CDynLinkLibrary* library : ms.chain)
        if (FindResourceA(library->m_hResource, lpszName, lpszType) != nullptr) return library->m_hResource;
    return nullptr;
}
