#include "registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "reg_format.h"
#include "registry_disk.h"
#include "win32/errors.h"
#include "win32/registry_files.h"

namespace qel {
namespace {
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// The exclusive lock on "<file>.lock", held while the object lives. A link there is refused,
// so that the lock never makes a file elsewhere, and so is anything but a regular file.
class RegistryLock {
public:
    explicit RegistryLock(const std::string& registryPath) {
        std::string lockPath = registryPath + ".lock";
        m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            int err = errno;
            m_error = FailWithMessage(err, lockPath, m_message);
            if (err == ELOOP) m_message = lockPath + ": a symbolic link, which the registry does not follow";
            return;
        }
        struct stat st {};
        if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            // The registry itself is sound: the change is refused, as for a link there.
            m_error = ERROR_ACCESS_DENIED;
            m_message = lockPath + ": not a regular file";
            return;
        }
        int rc;
        do rc = flock(m_fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) m_error = FailWithMessage(errno, lockPath, m_message);
    }
    ~RegistryLock() {
        if (m_fd >= 0) close(m_fd);
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    DWORD error(std::string& message) const {
        if (m_error != ERROR_SUCCESS) message = m_message;
        return m_error;
    }

private:
    int m_fd { -1 };
    DWORD m_error { ERROR_SUCCESS };
    std::string m_message;
};

DWORD LoadRegistryFile(const std::string& path, RegistryKey& root, std::string& message) {
    std::string bytes;
    DWORD error = ReadWholeFile(path, bytes, message);
    if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return error;
    // A file made empty by hand holds no keys.
    if (bytes.empty()) return ERROR_SUCCESS;
    RegFormatFault fault;
    if (ApplyRegFile(bytes, root, fault)) return ERROR_SUCCESS;
    message = path + ":" + std::to_string(fault.line) + ": " + fault.what;
    return ERROR_BADDB;
}

// Writes the registry file through "<file>.tmp". The caller holds the lock, so no other writer
// uses that name: whatever is there (a killed writer's leftover, or a link put in its place) is
// removed, never written through.
DWORD WriteRegistryFile(const std::string& path, std::string_view bytes, std::string& message) {
    // A file that would not be read back is never written: the change is refused.
    if (bytes.size() > kMaxRegistryFileBytes) {
        message = path + ": the change would make it larger than " + std::to_string(kMaxRegistryFileBytes >> 20) + " MiB";
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    std::string tempPath = path + ".tmp";
    if (unlink(tempPath.c_str()) != 0 && errno != ENOENT) return FailWithMessage(errno, tempPath, message);
    int fd = CreateFreshFile(tempPath);
    if (fd < 0) return FailWithMessage(errno, tempPath, message);
    return ReplaceFileContents(path, fd, tempPath, bytes, message);
}
}  // namespace

std::string RegistryFilePath() {
    if (const char* file = std::getenv("QEL_REGISTRY"); file && *file) return file;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = (config && config[0] == '/') ? std::string(config) : HomeDirectory() + "/.config";
    return base + "/qel/registry.reg";
}

DWORD LoadRegistry(RegistryKey& root, std::string& message) {
    return LoadRegistryFile(RegistryFilePath(), root, message);
}

DWORD ChangeRegistry(const RegistryChange& change, std::string& message) {
    std::string path;
    if (DWORD error = ReplacementTarget(RegistryFilePath(), path, message); error != ERROR_SUCCESS) return error;
    MakeParentDirectories(path);
    RegistryLock lock(path);
    if (DWORD error = lock.error(message); error != ERROR_SUCCESS) return error;
    RegistryKey root;
    if (DWORD error = LoadRegistryFile(path, root, message); error != ERROR_SUCCESS) return error;
    bool changed = false;
    if (DWORD error = change(root, changed); error != ERROR_SUCCESS || !changed) return error;
    return WriteRegistryFile(path, FormatRegFile(root, {}), message);
}
}  // namespace qel
