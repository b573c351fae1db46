/*
 * Keeps a list of resource tables, filled and emptied by the two register functions, and serves
 * the Win32 resource calls from it. A handle from FindResourceA is the address of the matching
 * RESOURCE_ENTRY, so LoadResource and SizeofResource read the entry straight from it, without the
 * list or its lock. The tables are not copied: they must stay in place while they are registered
 * or a handle into them is in use.
 */
#include "win32/resources.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "win32/errors.h"

namespace {
struct ModuleResources {
    HMODULE module;
    const RESOURCE_ENTRY* entries;
    size_t count;
};

std::mutex g_mutex;
std::vector<ModuleResources> g_modules;

bool SameId(LPCSTR a, LPCSTR b) {
    // An integer id is a number in a pointer, so it must not reach strcasecmp; it matches only the
    // same number.
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
    return strcasecmp(a, b) == 0;
}
}  // namespace

namespace qel {
void RegisterModuleResources(HMODULE hModule, const RESOURCE_ENTRY* entries, size_t count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_modules.push_back(ModuleResources{hModule, entries, count});
}

void UnregisterModuleResources(HMODULE hModule) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto it = g_modules.begin(); it != g_modules.end();)
        it = (it->module == hModule) ? g_modules.erase(it) : it + 1;
}
}  // namespace qel

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    std::lock_guard<std::mutex> lock(g_mutex);
    bool typeSeen = false;
    for (const ModuleResources& m : g_modules) {
        if (m.module != hModule) continue;
        for (size_t i = 0; i < m.count; ++i) {
            if (!SameId(m.entries[i].type, lpType)) continue;
            typeSeen = true;
            if (SameId(m.entries[i].name, lpName)) return reinterpret_cast<HRSRC>(const_cast<RESOURCE_ENTRY*>(&m.entries[i]));
        }
    }
    // The error tells a missing type from a missing name within a type that was found.
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
    if (hResInfo == nullptr) return nullptr;
    return const_cast<void*>(reinterpret_cast<const RESOURCE_ENTRY*>(hResInfo)->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
    return hResInfo == nullptr ? 0 : reinterpret_cast<const RESOURCE_ENTRY*>(hResInfo)->size;
}
