#include "win32/user_lock_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "win32/registry_files.h"

namespace qel {
namespace {
bool IsPrivateDirectoryOfOurs(const char* path) {
    struct stat st;
    return path != nullptr && path[0] == '/' && ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

void MakeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}
}  // namespace

std::string UserLockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsPrivateDirectoryOfOurs(runtime)) return runtime;
    std::string registry = RegistryFilePath();
    size_t slash = registry.rfind('/');
    if (slash == std::string::npos) return ".";
    std::string directory = slash == 0 ? std::string("/") : registry.substr(0, slash);
    MakeDirectories(directory);
    return directory;
}
}  // namespace qel
