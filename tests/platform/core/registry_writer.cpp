// Helper for the registry tests: writes count REG_DWORD values named "<prefix>-<i>" (value i)
// into HKEY_CURRENT_USER\Software\Concurrent of the registry QEL_REGISTRY names, one
// RegSetValueExA each. Exit code 0 when every call succeeded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/registry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: registry_writer <prefix> <count>\n");
        return 2;
    }
    std::string prefix = argv[1];
    int count = std::atoi(argv[2]);
    HKEY key = nullptr;
    LSTATUS rc = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Concurrent", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key, nullptr);
    if (rc != ERROR_SUCCESS) {
        std::fprintf(stderr, "registry_writer: RegCreateKeyExA gave %d\n", rc);
        return 1;
    }
    for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
        std::string name = prefix + "-" + std::to_string(i);
        rc = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof(i));
        if (rc != ERROR_SUCCESS) {
            std::fprintf(stderr, "registry_writer: RegSetValueExA(%s) gave %d\n", name.c_str(), rc);
            return 1;
        }
    }
    RegCloseKey(key);
    return 0;
}
