// Helper for the registry tests: writes count REG_DWORD values named "<prefix>-<i>" (value i)
// into HKEY_CURRENT_USER\Software\Concurrent of the registry QEL_REGISTRY names, one
// RegSetValueExA each. Exit code 0 when every call succeeded.
//
// With a third argument, a marker file, the first write stops just before its rename: the
// helper's own rename, which the platform library's call binds to, creates the marker and
// waits forever, so that the test can kill the writer at that point. It is visible from the
// program, as a symbol that the library refers to, so that it binds ahead of the C library's.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "win32/registry.h"

namespace {
const char* g_holdMarker = nullptr;
}

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) {
    if (g_holdMarker) {
        int fd = open(g_holdMarker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
        while (true) pause();
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: registry_writer <prefix> <count> [<hold marker>]\n");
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
    if (argc == 4) g_holdMarker = argv[3];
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
