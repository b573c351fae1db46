// qel-reg-probe set KEY NAME TEXT | get KEY NAME: one registry call of HKEY_CURRENT_USER (the
// file QEL_REGISTRY names) from a process of its own, as the module makes it: RegCreateKeyExA
// and RegSetValueExA, or RegOpenKeyExA and RegQueryValueExA into a 260-byte buffer. Prints
// the text read, or "error N" with the Win32 code and the file's own complaint on stderr.
// Exit 0 on success, 1 on a failed call, 2 for usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/registry.h"
#include "win32/registry_files.h"

namespace {
int Failed(LSTATUS rc) {
    std::printf("error %d\n", static_cast<int>(rc));
    qel::RegistryStatus status = qel::CheckRegistryFile();
    if (!status.ok()) std::fprintf(stderr, "%s\n", status.message.c_str());
    return 1;
}

int Set(const char* key, const char* name, const char* text) {
    HKEY hKey = nullptr;
    LSTATUS rc = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    if (rc != ERROR_SUCCESS) return Failed(rc);
    rc = RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(hKey);
    return rc == ERROR_SUCCESS ? 0 : Failed(rc);
}

int Get(const char* key, const char* name) {
    HKEY hKey = nullptr;
    LSTATUS rc = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hKey);
    if (rc != ERROR_SUCCESS) return Failed(rc);
    char text[260] = {};
    DWORD size = sizeof(text);
    rc = RegQueryValueExA(hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS) return Failed(rc);
    std::printf("%s\n", text);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "set") == 0) return Set(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "get") == 0) return Get(argv[2], argv[3]);
    std::fprintf(stderr, "usage: qel-reg-probe set KEY NAME TEXT | get KEY NAME\n");
    return 2;
}
