#include "registry_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "win32/errors.h"

namespace qel {
namespace {
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void SyncDirectory(const std::string& path) {
    int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The descriptor that path names when it is one of the process's own open files; -1 otherwise.
int OwnDescriptorNamed(const std::string& path) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string number = path.substr(prefix.size());
        bool digits = !number.empty() && number.size() <= 9 && number.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::stoi(number) : -1;
    }
    return -1;
}

// Gives the new file fd what the file it replaces has. Root keeps its owner and group; anyone
// else who may not give a file away keeps at least its group when it is one of theirs.
bool TakeOwnerAndMode(int fd, const struct stat& replaced) {
    if (replaced.st_uid != geteuid() || replaced.st_gid != getegid()) {
        if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
            if (errno != EPERM) return false;
            if (fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
                // Not one of theirs either: the file becomes the writer's, as with any editor.
            }
        }
    }
    // After the chown, which drops the set-user-ID and set-group-ID bits.
    return fchmod(fd, replaced.st_mode & 07777) == 0;
}

// Fills fd, flushes it and closes it; false with errno on failure (fd closed all the same).
bool FillAndClose(int fd, const struct stat* replaced, std::string_view bytes) {
    bool written = (!replaced || TakeOwnerAndMode(fd, *replaced)) && WriteAll(fd, bytes) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && written) return false;
    errno = err;
    return written;
}
}  // namespace

namespace {
// Reads the whole of fd, a regular file of at most kMaxRegistryFileBytes; anything else is
// ERROR_BADDB naming path. The size is checked again while reading, as the file may grow.
DWORD ReadRegularFile(int fd, const std::string& path, std::string& bytes, std::string& message) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return FailWithMessage(errno, path, message);
    if (!S_ISREG(st.st_mode)) {
        message = path + ": not a regular file";
        return ERROR_BADDB;
    }
    auto tooLarge = [&] {
        message = path + ": larger than " + std::to_string(kMaxRegistryFileBytes >> 20) + " MiB";
        return ERROR_BADDB;
    };
    if (static_cast<uint64_t>(st.st_size) > kMaxRegistryFileBytes) return tooLarge();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailWithMessage(errno, path, message);
        if (got == 0) return ERROR_SUCCESS;
        if (bytes.size() + static_cast<size_t>(got) > kMaxRegistryFileBytes) return tooLarge();
        bytes.append(buffer, static_cast<size_t>(got));
    }
}
}  // namespace

DWORD FailWithMessage(int err, const std::string& what, std::string& message) {
    message = what + ": " + ErrnoText(err);
    return Win32ErrorFromErrno(err);
}

DWORD ReadWholeFile(const std::string& path, std::string& bytes, std::string& message) {
    bytes.clear();
    std::string target;
    if (DWORD error = ReplacementTarget(path, target, message); error != ERROR_SUCCESS) return error;
    // Non-blocking and not through a link: a FIFO or a device put at the name cannot hold the
    // process in open(), and is refused below.
    int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailWithMessage(errno, path, message);
    DWORD error = ReadRegularFile(fd, path, bytes, message);
    close(fd);
    if (error != ERROR_SUCCESS) bytes.clear();
    return error;
}

DWORD ReplacementTarget(const std::string& path, std::string& target, std::string& message) {
    target = path;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return ERROR_SUCCESS;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return FailWithMessage(errno, path + ": the link's target", message);
    target = resolved;
    std::free(resolved);
    return ERROR_SUCCESS;
}

DWORD CheckReplaceable(const std::string& target, std::string& message) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return ERROR_SUCCESS;
    message = target + ": not a regular file";
    return ERROR_BADDB;
}

int CreateFreshFile(const std::string& tempPath) {
    return open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

DWORD ReplaceFileContents(const std::string& target, int fd, const std::string& tempPath, std::string_view bytes,
                          std::string& message) {
    struct stat replaced {};
    bool exists = lstat(target.c_str(), &replaced) == 0;
    if (exists && !S_ISREG(replaced.st_mode)) {
        close(fd);
        unlink(tempPath.c_str());
        return CheckReplaceable(target, message);
    }
    if (!FillAndClose(fd, exists ? &replaced : nullptr, bytes)) {
        int err = errno;
        unlink(tempPath.c_str());
        return FailWithMessage(err, tempPath, message);
    }
    if (rename(tempPath.c_str(), target.c_str()) != 0) {
        int err = errno;
        unlink(tempPath.c_str());
        return FailWithMessage(err, target, message);
    }
    SyncDirectory(target);
    return ERROR_SUCCESS;
}

bool WrittenInPlace(const std::string& path) { return OwnDescriptorNamed(path) >= 0; }

DWORD WriteIntoFile(const std::string& path, std::string_view bytes, std::string& message) {
    int own = OwnDescriptorNamed(path);
    if (own < 0) {
        message = path + ": not one of the process's open files";
        return ERROR_INVALID_PARAMETER;
    }
    return WriteAll(own, bytes) ? ERROR_SUCCESS : FailWithMessage(errno, path, message);
}

void MakeParentDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}
}  // namespace qel
