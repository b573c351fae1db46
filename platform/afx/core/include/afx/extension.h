// Extension modules and the resource chain. A module registers itself at load with
// AfxInitExtensionModule and a CDynLinkLibrary; resource lookups then try the current resource
// handle first and then every library of the chain, most recently added first. The module
// state (current resource handle, instance handle, chain) is one per process.
#pragma once

#include "afx/object.h"
#include "win32/types.h"

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
};

class QEL_API CDynLinkLibrary : public CObject {
public:
    // Adds the module's resources to the chain; the chain owns the object from then on.
    CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};

// Records the module in state; FALSE when hModule is not a loaded module. The stand-in for
// the framework's prologue that sets the class lists aside is part of this call.
QEL_EXTERN_C QEL_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Removes and deletes the chain's libraries of this module (of every module with bAll).
QEL_EXTERN_C QEL_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

QEL_EXTERN_C QEL_API HINSTANCE AfxGetResourceHandle();
QEL_EXTERN_C QEL_API void AfxSetResourceHandle(HINSTANCE hInstResource);
QEL_EXTERN_C QEL_API HINSTANCE AfxGetInstanceHandle();
// The module whose resources hold (lpszName, lpszType): the current resource handle when it
// does, else the first library of the chain that does; null when none.
QEL_EXTERN_C QEL_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
