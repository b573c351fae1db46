/*
 * Picks a directory for the user: the one in XDG_RUNTIME_DIR when it is private to this user,
 * otherwise the registry file's, made when missing.
 */
#include "win32/user_lock_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "registry_disk.h"
#include "win32/registry_files.h"

namespace qel {
namespace {
bool IsPrivateDirectoryOfOurs(const char* path) {
    struct stat st;
    // lstat refuses a link even when it leads to a private directory. Mode 0700 passes, 0750 does
    // not.
    return path != nullptr && path[0] == '/' && ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}
}  // namespace

std::string UserLockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsPrivateDirectoryOfOurs(runtime)) return runtime;
    std::string registry = RegistryFilePath();
    size_t slash = registry.rfind('/');
    if (slash == std::string::npos) return ".";
    MakeParentDirectories(registry);
    return slash == 0 ? std::string("/") : registry.substr(0, slash);
}
}  // namespace qel
