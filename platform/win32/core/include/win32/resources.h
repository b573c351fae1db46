// Module resources. A module's resources are tables of data that the module hands to the
// platform when it is loaded (the stand-in for a linked resource section); FindResourceA then
// finds them by the module's handle, type and name, as on Win32. Any thread.
#pragma once

#include "win32/types.h"

#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_VERSION MAKEINTRESOURCE(16)

// One resource: type and name are integer resources (MAKEINTRESOURCE) or text.
struct RESOURCE_ENTRY {
    LPCSTR type;
    LPCSTR name;
    WORD language;
    LPCVOID data;
    DWORD size;
};

namespace qel {
// Makes a module's resources findable under hModule; the table must outlive the registration.
QEL_API void RegisterModuleResources(HMODULE hModule, const RESOURCE_ENTRY* entries, size_t count);
QEL_API void UnregisterModuleResources(HMODULE hModule);
}  // namespace qel

WINBASEAPI HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
