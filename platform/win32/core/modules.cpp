/*
 * Answers Win32 module queries from the objects the dynamic linker has loaded, using the address
 * an object is loaded at as its module handle. Lookups by name, by handle and for the main
 * program's handle walk the loaded objects through ForEachLoadedObject, while a lookup by address
 * asks dladdr. Names are compared as lower-case stems without directory or extension, with "lib"
 * dropped from loaded names, so a DLL name finds the matching shared library. Nothing is cached: a
 * call sees what is loaded at that moment.
 */
#include "win32/modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "win32/cp936.h"
#include "win32/errors.h"

namespace {
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string BaseName(const std::string& path) {
    std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "qelTransfers.dll", "qeltransfers" -> "qeltransfers"
std::string StemOfWindowsName(const char* name) {
    std::string stem = Lower(BaseName(name));
    // The size test is strict, so a name that is nothing but ".dll" stays whole instead of
    // becoming an empty stem.
    for (const char* suffix : {".dll", ".exe"})
        if (stem.size() > std::strlen(suffix) && stem.compare(stem.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            return stem.substr(0, stem.size() - std::strlen(suffix));
    return stem;
}

// "/x/libqelTransfers.so.1" -> "qeltransfers"; "/x/lobby" -> "lobby"
std::string StemOfLoadedName(const std::string& path) {
    std::string stem = Lower(BaseName(path));
    std::string::size_type so = stem.find(".so");
    // ".so" counts only at the end or before a '.': "libx.so.1" is cut to "libx", while "a.sound"
    // stays whole.
    if (so != std::string::npos && (so + 3 == stem.size() || stem[so + 3] == '.')) stem.resize(so);
    if (stem.rfind("lib", 0) == 0 && stem.size() > 3) stem.erase(0, 3);
    return stem;
}

std::string MainProgramPath() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the count it returns sets the string's length. On failure
    // the path is empty, which GetModuleHandleA skips and GetModuleFileNameA reports as an error.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

struct LoadedObject {
    std::string path;
    uintptr_t base;
};

// The load offset plus the lowest PT_LOAD address rounded down to a multiple of 4096. A program
// linked at 0x400000 with offset 0 gives 0x400000; a library whose lowest address is 0 gives its
// offset.
uintptr_t LoadBase(const dl_phdr_info* info) {
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
    if (lowest == UINTPTR_MAX) lowest = 0;
    return info->dlpi_addr + (lowest & ~static_cast<uintptr_t>(0xFFF));
}

template <typename Visit>
void ForEachLoadedObject(Visit visit) {
    // dl_iterate_phdr takes a plain function pointer, so this lambda captures nothing and gets the
    // visitor through data. Returning 1 ends the walk: the first object the visitor accepts wins.
    auto callback = [](dl_phdr_info* info, size_t, void* data) -> int {
        Visit& v = *static_cast<Visit*>(data);
        bool isMain = info->dlpi_name == nullptr || info->dlpi_name[0] == 0;
        LoadedObject object{isMain ? MainProgramPath() : std::string(info->dlpi_name), LoadBase(info)};
        return v(object, isMain) ? 1 : 0;
    };
    ::dl_iterate_phdr(callback, &visit);
}

HMODULE MainModule() {
    HMODULE found = nullptr;
    ForEachLoadedObject([&](const LoadedObject& object, bool isMain) {
        if (!isMain) return false;
        found = reinterpret_cast<HMODULE>(object.base);
        return true;
    });
    return found;
}
}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (lpModuleName == nullptr) return MainModule();
    std::string wanted = StemOfWindowsName(lpModuleName);
    HMODULE found = nullptr;
    ForEachLoadedObject([&](const LoadedObject& object, bool) {
        if (object.path.empty() || StemOfLoadedName(object.path) != wanted) return false;
        found = reinterpret_cast<HMODULE>(object.base);
        return true;
    });
    if (found == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

BOOL WINAPI GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
    if (phModule == nullptr) return qel::FailWith(ERROR_INVALID_PARAMETER);
    *phModule = nullptr;
    if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
        *phModule = GetModuleHandleA(lpModuleName);
        return *phModule != nullptr;
    }
    // With the flag set, lpModuleName is an address inside a module, not text to read.
    Dl_info info;
    if (::dladdr(lpModuleName, &info) == 0 || info.dli_fbase == nullptr) return qel::FailWith(ERROR_MOD_NOT_FOUND);
    *phModule = static_cast<HMODULE>(info.dli_fbase);
    return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    if (hModule == nullptr) {
        path = MainProgramPath();
    } else {
        ForEachLoadedObject([&](const LoadedObject& object, bool) {
            if (reinterpret_cast<HMODULE>(object.base) != hModule) return false;
            path = object.path;
            return true;
        });
    }
    std::string text;
    if (path.empty() || !qel::Utf8ToCp936(path, text)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // Refusing a size of 0 here keeps nSize - 1 below from wrapping around.
    if (lpFilename == nullptr || nSize == 0) return qel::FailWith(ERROR_INSUFFICIENT_BUFFER);
    DWORD copied = static_cast<DWORD>(std::min<size_t>(text.size(), nSize - 1));
    std::memcpy(lpFilename, text.data(), copied);
    lpFilename[copied] = 0;
    if (copied < text.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return copied;
}
