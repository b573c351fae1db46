/*
 * Loads the module's shared library, looks up its factory function and creates services through
 * it. Load must succeed before CreateService can return anything, and Unload or the destructor
 * takes both the library and the factory away again. The version block is read separately, through
 * the resource calls, with the module looked up by its DLL name.
 */
#include "lobby/ModuleLoader.h"

#include <dlfcn.h>

#include "lobby/ProgramDirs.h"
#include "win32/cp936.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/version.h"

namespace lobby {

CModuleLoader::~CModuleLoader() { Unload(); }

bool CModuleLoader::Load(std::string& error) {
    std::string path = ModulePath();
    if (path.empty()) {
        error = std::string(LOBBY_MODULE_FILE) + " is in no library directory of this program (" + ProgramDirectory() + ")";
        return false;
    }
    // RTLD_NOW resolves all function symbols here, so a missing one fails Load with a reason
    // instead of ending the process at a later call.
    m_hModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hModule) {
        // dlerror may return null, which must not reach the string concatenation.
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason ? reason : "unknown error");
        return false;
    }
    m_pfnCreate = reinterpret_cast<PFN_CreateDownLoadServiceQel>(dlsym(m_hModule, "CreateDownLoadServiceQel"));
    if (!m_pfnCreate) {
        error = path + " has no CreateDownLoadServiceQel";
        // Closing the library again leaves the object as it was before Load, with no handle kept
        // without a factory.
        Unload();
        return false;
    }
    return true;
}

IDownLoadService* CModuleLoader::CreateService() {
    if (!m_pfnCreate) return nullptr;
    return static_cast<IDownLoadService*>(m_pfnCreate(IID_IDownLoadService, VER_IDownLoadService));
}

bool CModuleLoader::PrintVersionBlock(FILE* out) const {
    // Each step runs only if the one before it succeeded, so a missing module or resource ends as
    // a null block.
    HMODULE hModule = GetModuleHandleA("qelTransfers.dll");
    HRSRC hInfo = hModule ? FindResourceA(hModule, MAKEINTRESOURCE(1), RT_VERSION) : nullptr;
    HGLOBAL hData = hInfo ? LoadResource(hModule, hInfo) : nullptr;
    const auto* block = hData ? static_cast<const VERSION_BLOCK*>(LockResource(hData)) : nullptr;
    // The size is checked before any field is read, since a shorter resource would be read past
    // its end.
    if (!block || SizeofResource(hModule, hInfo) < sizeof(VERSION_BLOCK)) return false;
    const VS_FIXEDFILEINFO& fixed = block->fixed;
    // Each DWORD packs two numbers, the high word first: 0x00010002 prints as 1.2.
    std::fprintf(out, "FileVersion      %u.%u.%u.%u\n", fixed.dwFileVersionMS >> 16, fixed.dwFileVersionMS & 0xFFFF,
                 fixed.dwFileVersionLS >> 16, fixed.dwFileVersionLS & 0xFFFF);
    std::fprintf(out, "ProductVersion   %u.%u.%u.%u\n", fixed.dwProductVersionMS >> 16,
                 fixed.dwProductVersionMS & 0xFFFF, fixed.dwProductVersionLS >> 16, fixed.dwProductVersionLS & 0xFFFF);
    std::fprintf(out, "Language         %u, code page %u\n", block->language, block->codePage);
    const struct {
        const char* name;
        LPCSTR text;
    } strings[] = {
        {"CompanyName", block->companyName},       {"FileDescription", block->fileDescription},
        {"FileVersion", block->fileVersion},       {"InternalName", block->internalName},
        {"LegalCopyright", block->legalCopyright}, {"OriginalFilename", block->originalFilename},
        {"ProductName", block->productName},       {"ProductVersion", block->productVersion},
    };
    for (const auto& entry : strings)
        std::fprintf(out, "%-16s \"%s\"\n", entry.name, qel::Cp936ToUtf8(entry.text ? entry.text : "").c_str());
    return true;
}

// The factory pointer points into the library and is dropped with it. Repeated calls do nothing
// more, so the destructor may follow an explicit Unload.
void CModuleLoader::Unload() {
    m_pfnCreate = nullptr;
    if (m_hModule) dlclose(m_hModule);
    m_hModule = nullptr;
}

}  // namespace lobby
