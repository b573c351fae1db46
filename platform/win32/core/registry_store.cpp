/*
 * Keeps the registry in one text file, which is read and replaced only as a whole. Loading parses
 * the file into a RegistryKey tree and takes no lock, since a rename swaps in a finished file and
 * an open therefore finds either the old contents or the new. A change runs under an exclusive
 * lock on a neighbouring lock file: it loads the tree afresh, lets the caller's function edit it,
 * and writes the result to a temporary file that is renamed over the registry. Errors come back as
 * Win32 codes with a readable message beside them.
 */
#include "registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "reg_format.h"
#include "win32/errors.h"
#include "win32/registry_files.h"

namespace qel {
namespace {
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

DWORD FailWithMessage(int err, const std::string& what, std::string& message) {
    message = what + ": " + ErrnoText(err);
    return Win32ErrorFromErrno(err);
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the directories above path that are missing, for the user alone.
void MakeParentDirectories(const std::string& path) {
    // The search starts at 1 to skip the root's slash: "/a/b/c.reg" makes "/a", then "/a/b".
    // Results are ignored because a directory that exists is the usual case; one that is still
    // missing shows when the lock file is opened.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

// A write may take only part of the bytes, so the rest is offered again until none is left.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Flushes the directory entry, so that a finished rename also survives a power loss. By then the
// new file is in place, so a failure here is not reported.
void SyncDirectory(const std::string& path) {
    int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// When the variable names a marker file, creates it and then stops for good, leaving a complete
// temporary file beside the untouched registry.
void HoldBeforeRenameForTests() {
    const char* marker = std::getenv("QEL_REGISTRY_TEST_HOLD_BEFORE_RENAME");
    if (!marker || !*marker) return;
    int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    while (true) pause();
}

// The exclusive lock on "<file>.lock", held while the object lives.
class RegistryLock {
public:
    // The lock has a file of its own because each rename puts a new file at the registry's name,
    // and a lock on the old one would no longer keep others out. A failure is kept for error(),
    // which must be asked before the lock is relied on.
    explicit RegistryLock(const std::string& registryPath) {
        std::string lockPath = registryPath + ".lock";
        m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = FailWithMessage(errno, lockPath, m_message);
            return;
        }
        int rc;
        do rc = flock(m_fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) m_error = FailWithMessage(errno, lockPath, m_message);
    }
    // Closing the descriptor releases the lock. The lock file stays, so that later holders contend
    // for the same one.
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

mode_t ModeOfExisting(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
}
}  // namespace

std::string RegistryFilePath() {
    // An empty variable counts as unset, and a relative XDG_CONFIG_HOME is passed over.
    if (const char* file = std::getenv("QEL_REGISTRY"); file && *file) return file;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = (config && config[0] == '/') ? std::string(config) : HomeDirectory() + "/.config";
    return base + "/qel/registry.reg";
}

DWORD ReadWholeFile(const std::string& path, std::string& bytes, std::string& message) {
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FailWithMessage(errno, path, message);
    char buffer[65536];
    while (true) {
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, as close may change errno.
            int err = errno;
            close(fd);
            return FailWithMessage(err, path, message);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ERROR_SUCCESS;
}

DWORD ReplaceFileContents(const std::string& path, const std::string& tempPath, std::string_view bytes,
                          std::string& message) {
    mode_t mode = ModeOfExisting(path);
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return FailWithMessage(errno, tempPath, message);
    // fchmod is needed because open's mode is narrowed by the umask and has no effect on a
    // leftover temporary file. The fsync comes before the rename, so that the name never points to
    // contents not yet on disk.
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        unlink(tempPath.c_str());
        return FailWithMessage(err, tempPath, message);
    }
    HoldBeforeRenameForTests();
    if (rename(tempPath.c_str(), path.c_str()) != 0) {
        err = errno;
        unlink(tempPath.c_str());
        return FailWithMessage(err, path, message);
    }
    SyncDirectory(path);
    return ERROR_SUCCESS;
}

DWORD LoadRegistry(RegistryKey& root, std::string& message) {
    std::string path = RegistryFilePath();
    std::string bytes;
    DWORD error = ReadWholeFile(path, bytes, message);
    // No file yet means an empty registry; message may already hold text then, so only the
    // returned code tells success.
    if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return error;
    // A file made empty by hand holds no keys.
    if (bytes.empty()) return ERROR_SUCCESS;
    RegFormatFault fault;
    if (ApplyRegFile(bytes, root, fault)) return ERROR_SUCCESS;
    message = path + ":" + std::to_string(fault.line) + ": " + fault.what;
    return ERROR_BADDB;
}

DWORD ChangeRegistry(const RegistryChange& change, std::string& message) {
    std::string path = RegistryFilePath();
    MakeParentDirectories(path);
    RegistryLock lock(path);
    if (DWORD error = lock.error(message); error != ERROR_SUCCESS) return error;
    // Loaded only once the lock is held: a tree read earlier could miss another process's change
    // and overwrite it.
    RegistryKey root;
    if (DWORD error = LoadRegistry(root, message); error != ERROR_SUCCESS) return error;
    bool changed = false;
    // Nothing is written unless the function succeeds and sets changed.
    if (DWORD error = change(root, changed); error != ERROR_SUCCESS || !changed) return error;
    // The fixed temporary name is shared by all writers, which the lock keeps to one at a time;
    // being in the same directory lets rename replace the file in one step.
    return ReplaceFileContents(path, path + ".tmp", FormatRegFile(root, {}), message);
}
}  // namespace qel
