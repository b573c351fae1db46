#include "win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/errors.h"
#include "direct_writes.h"
#include "file_attributes.h"
#include "file_handle.h"
#include "win32/paths.h"
#include "win32/time.h"
#include "name_itself.h"
#include "win32/file_information.h"

namespace {
constexpr const char* kDosAttributeName = "user.DOSATTRIB";
// Masks the value both when it is read and when it is written, so no other bit gets in or out of
// the extended attribute.
constexpr DWORD kXattrAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Read-only means that no class may write: 0444 and 0555 are, 0644 is not.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

bool WantsWrite(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0; }
bool WantsRead(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL)) != 0; }

// ERROR_FILE_NOT_FOUND when the parent directory exists, ERROR_PATH_NOT_FOUND otherwise.
DWORD NotFoundError(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    // A bare name lies in the current directory, so only the file itself can be missing.
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    return (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// ENOENT alone does not say whether the file or its directory is missing, which Win32 tells apart;
// the other values map directly.
BOOL FailForPath(int err, const std::string& path) {
    if (err == ENOENT) return qel::FailWith(NotFoundError(path));
    return qel::FailWithErrno(err);
}

DWORD ReadDosAttributes(int fd, const char* path) {
    // Zeroed and read one byte short, so the text is terminated even though the stored value has
    // no terminator.
    char text[32] = {};
    ssize_t n = fd >= 0 ? ::fgetxattr(fd, kDosAttributeName, text, sizeof(text) - 1)
                        : ::getxattr(path, kDosAttributeName, text, sizeof(text) - 1);
    // A missing attribute, a file system without them and a value too long for the buffer all read
    // as no bits set.
    if (n <= 0) return 0;
    return static_cast<DWORD>(std::strtoul(text, nullptr, 0)) & kXattrAttributes;
}

// Hidden, system and archive go to the extended attribute; a file system without extended
// attributes simply keeps none of them.
void WriteDosAttributes(int fd, const char* path, DWORD attributes) {
    attributes &= kXattrAttributes;
    // No bits are stored as no attribute at all, which ReadDosAttributes reads back as 0.
    if (attributes == 0) {
        // A valid descriptor takes precedence and path is then unused, so callers may pass null
        // for it.
        if (fd >= 0)
            ::fremovexattr(fd, kDosAttributeName);
        else
            ::removexattr(path, kDosAttributeName);
        return;
    }
    char text[32];
    // n leaves out the terminator: hidden and system together are stored as the three bytes 0x6.
    int n = std::snprintf(text, sizeof(text), "0x%x", attributes);
    if (fd >= 0)
        ::fsetxattr(fd, kDosAttributeName, text, n, 0);
    else
        ::setxattr(path, kDosAttributeName, text, n, 0);
}

// Read-only is the absence of write bits.
void ApplyReadOnly(int fd, const struct stat& st, bool readOnly) {
    mode_t mode = st.st_mode & 07777;
    // Setting read-only turns 0644 into 0444. Clearing it gives write to the owner, and to group
    // and others where they can read, by shifting their read bits one place down: 0440 becomes
    // 0660.
    mode_t wanted = readOnly ? (mode & ~0222) : (mode | (0200 | ((mode & 0044) >> 1)));
    if (wanted != mode) ::fchmod(fd, wanted);
}

int OpenFlagsFor(DWORD access) {
    if (WantsRead(access) && WantsWrite(access)) return O_RDWR;
    if (WantsWrite(access)) return O_WRONLY;
    // Access 0 also opens for reading, since open needs some mode; ReadFile still refuses, because
    // it tests the access recorded in the FileObject.
    return O_RDONLY;
}

// On success exactly one of created and existed is true, and the caller owns fd until a FileObject
// takes it over.
struct OpenResult {
    int fd{-1};
    bool created{false};
    bool existed{false};
};

// Opens or creates the file as the disposition says; the caller checks share modes and
// read-only before anything is truncated.
bool OpenForDisposition(const std::string& path, DWORD access, DWORD disposition, OpenResult& result) {
    int base = OpenFlagsFor(access) | O_CLOEXEC;
    bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    if (mayCreate) {
        // Creating needs a writable descriptor only when write access was asked for.
        int fd = ::open(path.c_str(), base | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            result.fd = fd;
            result.created = true;
            return true;
        }
        if (errno != EEXIST) return FailForPath(errno, path);
        if (disposition == CREATE_NEW) return qel::FailWith(ERROR_FILE_EXISTS);
    } else if (disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING) {
        return qel::FailWith(ERROR_INVALID_PARAMETER);
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return FailForPath(errno, path);
    if (S_ISDIR(st.st_mode)) return qel::FailWith(ERROR_ACCESS_DENIED);
    bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if ((WantsWrite(access) || truncates) && IsReadOnly(st)) return qel::FailWith(ERROR_ACCESS_DENIED);
    int flags = base;
    if (truncates && !WantsWrite(access)) flags = (flags & ~O_RDONLY) | O_RDWR;
    // A FIFO or a device put at the name after the stat is not waited on: a read-only open
    // returns at once, and blocking reads are restored after it.
    bool readsOnly = disposition == OPEN_EXISTING && !WantsWrite(access);
    int fd = ::open(path.c_str(), readsOnly ? flags | O_NONBLOCK | O_NOCTTY : flags);
    if (fd < 0) return FailForPath(errno, path);
    if (readsOnly) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.fd = fd;
    result.existed = true;
    return true;
}

// The pointer is borrowed: the handle owns the object, and CloseHandle deletes it.
qel::FileObject* FileFromHandle(HANDLE handle) {
    auto* file = qel::ObjectFromHandleAs<qel::FileObject>(handle);
    if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Counts 100-nanosecond ticks from the Unix epoch, then splits them into seconds and nanoseconds.
struct timespec FileTimeToTimespec(const FILETIME& ft) {
    LONGLONG ticks = static_cast<LONGLONG>(qel::FileTimeToU64(ft)) -
                     static_cast<LONGLONG>(qel::kUnixEpochSeconds) * 10000000LL;
    LONGLONG seconds = ticks / 10000000LL;
    LONGLONG rest = ticks % 10000000LL;
    // Division truncates toward zero, but tv_nsec may not be negative. Half a second before 1970
    // is -5000000 ticks, which gives 0 seconds and rest -5000000, corrected to -1 second and
    // 500000000 nanoseconds.
    if (rest < 0) {
        rest += 10000000LL;
        --seconds;
    }
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

// Nanoseconds below a full tick are dropped: 1999 ns become 19 ticks.
FILETIME TimespecToFileTime(const struct timespec& ts) {
    LONGLONG ticks = (static_cast<LONGLONG>(ts.tv_sec) + static_cast<LONGLONG>(qel::kUnixEpochSeconds)) * 10000000LL +
                     ts.tv_nsec / 100;
    return qel::U64ToFileTime(static_cast<ULONGLONG>(ticks));
}

// A failed rename: a missing source is reported as such, anything else against the target.
BOOL FailMove(int err, const std::string& from, const std::string& to) {
    struct stat st;
    // rename gives ENOENT for a missing source and for a missing target directory alike. lstat
    // tells them apart and counts a dangling link as an existing source.
    if (err == ENOENT && ::lstat(from.c_str(), &st) != 0) return FailForPath(ENOENT, from);
    return FailForPath(err, to);
}
// Moves count bytes with op(done, left), a read or write, until all are moved or op returns 0
// (the end of a file); false with errno set when op fails. total says how many were moved.
template <typename Op>
bool TransferAll(DWORD count, DWORD& total, Op op) {
    total = 0;
    while (total < count) {
        ssize_t n = op(total, count - total);
        // Interrupted by a signal before anything moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        // A short transfer is no error; the next round asks for the rest. After 300 of 1000 bytes,
        // op is called with done 300 and left 700.
        total += static_cast<DWORD>(n);
    }
    return true;
}
}  // namespace

namespace qel {
// A new file gets its hidden and system bits and its read-only state; a replaced one also loses
// the bits it had. The archive bit is not stored: like Win32, which sets it on every file it
// creates or writes, the platform reports it for every regular file.
void ApplyCreationAttributes(int fd, const struct stat& st, DWORD flagsAndAttributes, bool replaced) {
    // The attributes sit in the low 16 bits; the FILE_FLAG_ values above them are cut off.
    DWORD attributes = flagsAndAttributes & 0xFFFF;
    // A new file without these bits has nothing to store or remove, so the call is spared. A
    // replaced file needs it even with 0, because that removes the old attribute.
    if (replaced || (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        WriteDosAttributes(fd, nullptr, attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // Comes last, since writing a user extended attribute needs write permission on the file. The
    // descriptor that is already open keeps its write access after the mode changes.
    if (attributes & FILE_ATTRIBUTE_READONLY) ApplyReadOnly(fd, st, true);
}
}  // namespace qel

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    std::string path;
    if (!qel::MapPath(lpFileName, path)) return INVALID_HANDLE_VALUE;
    if (dwFlagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT)
        return qel::OpenNameItself(path, dwDesiredAccess, dwShareMode, dwCreationDisposition);
    OpenResult opened;
    if (!OpenForDisposition(path, dwDesiredAccess, dwCreationDisposition, opened)) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (::fstat(opened.fd, &st) != 0) {
        int err = errno;
        ::close(opened.fd);
        qel::FailWithErrno(err);
        return INVALID_HANDLE_VALUE;
    }
    // Taken only after the open, which may wait (a FIFO opened for writing): no other open in
    // the process waits behind it. Nothing is truncated before the share check under the lock.
    qel::ShareTableLock lock;
    if (!qel::ShareModesAllow(st.st_dev, st.st_ino, dwDesiredAccess, dwShareMode)) {
        ::close(opened.fd);
        qel::FailWith(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    bool truncates = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
    if (opened.existed && truncates && ::ftruncate(opened.fd, 0) != 0) {
        int err = errno;
        ::close(opened.fd);
        qel::FailWithErrno(err);
        return INVALID_HANDLE_VALUE;
    }
    if (opened.created || (opened.existed && dwCreationDisposition == CREATE_ALWAYS))
        qel::ApplyCreationAttributes(opened.fd, st, dwFlagsAndAttributes, opened.existed);
    HANDLE handle = qel::MakeHandle(new qel::FileObject(opened.fd, st.st_dev, st.st_ino, dwDesiredAccess, dwShareMode));
    // Win32 reports an existing file that OPEN_ALWAYS or CREATE_ALWAYS opened.
    SetLastError(opened.existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

// Reads until the count is met or the file ends. At the end of the file it returns TRUE with fewer
// bytes, possibly 0, so callers must look at the count.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    if (!WantsRead(file->access())) return qel::FailWith(ERROR_ACCESS_DENIED);
    DWORD total = 0;
    bool ok = TransferAll(nNumberOfBytesToRead, total, [&](DWORD done, DWORD left) {
        char* into = static_cast<char*>(lpBuffer) + done;
        if (lpOverlapped == nullptr) return ::read(file->fd(), into, left);
        // OffsetHigh 1 with Offset 0x10 means 0x100000010. pread takes this offset and leaves the
        // descriptor's own position alone.
        off_t offset = static_cast<off_t>((static_cast<ULONGLONG>(lpOverlapped->OffsetHigh) << 32) |
                                          lpOverlapped->Offset);
        return ::pread(file->fd(), into, left, offset + done);
    });
    // Stored on failure too, so the caller learns how much arrived before the error.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = total;
    if (lpOverlapped) lpOverlapped->InternalHigh = total;
    return ok ? TRUE : qel::FailWithErrno(errno);
}

// A large file's dirty pages go to the disk while it is still being written, so that a
// flush at its end has little left to wait for and the writer does not meet the kernel's
// dirty-page throttling. Only a hint: it starts write-back and waits for nothing.
namespace {
void StartWriteBack(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }
}  // namespace

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    if (!WantsWrite(file->access())) return qel::FailWith(ERROR_ACCESS_DENIED);
    DWORD total = 0;
    bool ok = TransferAll(nNumberOfBytesToWrite, total, [&](DWORD done, DWORD left) {
        return qel::WriteDirectOrBuffered(file->fd(), static_cast<const char*>(lpBuffer) + done, left);
    });
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = total;
    if (!ok) return qel::FailWithErrno(errno);
    if (file->FillsWriteBehindWindow(total)) StartWriteBack(file->fd());
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return INVALID_SET_FILE_POINTER;
    // With a high half the two form one signed 64-bit distance. The low half is made unsigned
    // first, so that high 0 and low 0x80000000 mean 2 GiB forward. Without a high half the low one
    // is signed by itself, and -16 moves back 16 bytes.
    LONGLONG distance = lpDistanceToMoveHigh
                            ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                    static_cast<DWORD>(lDistanceToMove))
                            : static_cast<LONGLONG>(lDistanceToMove);
    int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    // A method beyond FILE_END has been given SEEK_END above, so it must be turned away before
    // lseek runs.
    if (dwMoveMethod > FILE_END) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = ::lseek(file->fd(), static_cast<off_t>(distance), whence);
    if (position < 0) {
        // The method is known to be valid by now, so EINVAL is reported as a position before the
        // start of the file.
        qel::FailWith(errno == EINVAL ? ERROR_NEGATIVE_SEEK : qel::Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
    // A low half of 0xFFFFFFFF is a valid position that equals INVALID_SET_FILE_POINTER; callers
    // tell the two apart by the last error, so it must be cleared.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<ULONGLONG>(position) & 0xFFFFFFFFu);
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    qel::FileObject* file = FileFromHandle(hFile);
    struct stat st;
    if (file == nullptr) return INVALID_FILE_SIZE;
    if (::fstat(file->fd(), &st) != 0) {
        qel::FailWithErrno(errno);
        return INVALID_FILE_SIZE;
    }
    ULONGLONG size = static_cast<ULONGLONG>(st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Cleared for the same reason as in SetFilePointer: a size of 0x1FFFFFFFF returns 0xFFFFFFFF,
    // the value of INVALID_FILE_SIZE, with 1 in the high half.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Makes the current position the file's size: data behind it is cut off, and a position past the
// end extends the file with zeros. SetFilePointer usually comes first.
BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    off_t position = ::lseek(file->fd(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(file->fd(), position) != 0) return qel::FailWithErrno(errno);
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    if (::fsync(file->fd()) != 0) return qel::FailWithErrno(errno);
    return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime) {
    (void)lpCreationTime;  // Linux file systems keep a birth time that cannot be set.
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    struct timespec times[2];
    // A null pointer means leave this time as it is. futimens then ignores tv_sec, which is why it
    // can stay unset.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lpLastAccessTime) times[0] = FileTimeToTimespec(*lpLastAccessTime);
    if (lpLastWriteTime) times[1] = FileTimeToTimespec(*lpLastWriteTime);
    if (::futimens(file->fd(), times) != 0) return qel::FailWithErrno(errno);
    return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime) {
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    struct statx stx;
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, which also works for the
    // O_PATH descriptors of OpenNameItself.
    if (::statx(file->fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return qel::FailWithErrno(errno);
    auto toTimespec = [](const struct statx_timestamp& t) {
        struct timespec ts;
        ts.tv_sec = t.tv_sec;
        ts.tv_nsec = t.tv_nsec;
        return ts;
    };
    if (lpLastAccessTime) *lpLastAccessTime = TimespecToFileTime(toTimespec(stx.stx_atime));
    if (lpLastWriteTime) *lpLastWriteTime = TimespecToFileTime(toTimespec(stx.stx_mtime));
    // Not every file system reports a birth time; the mask tells, and the last write time stands
    // in when it is missing.
    if (lpCreationTime)
        *lpCreationTime = TimespecToFileTime(toTimespec((stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime));
    return TRUE;
}

// Follows links, and puts the result together from the extended attribute, the file type and the
// mode. A hidden read-only file gives 0x02 | 0x20 | 0x01 = 0x23.
DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    std::string path;
    if (!qel::MapPath(lpFileName, path)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        FailForPath(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = ReadDosAttributes(-1, path.c_str());
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISREG(st.st_mode)) attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is returned just when no other bit is set.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
    std::string path;
    if (!qel::MapPath(lpFileName, path)) return FALSE;
    // Opening for reading is enough for fchmod, and it works on directories and on files without
    // write bits, whose read-only state could not be cleared otherwise.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FailForPath(errno, path);
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        WriteDosAttributes(fd, nullptr, dwFileAttributes);
        ApplyReadOnly(fd, st, (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0);
    }
    ::close(fd);
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    std::string path;
    if (!qel::MapPath(lpPathName, path)) return FALSE;
    if (::mkdir(path.c_str(), 0777) != 0) {
        // mkdir gives ENOENT when a parent is missing, never for the new name itself, so
        // NotFoundError has nothing to decide.
        if (errno == ENOENT) return qel::FailWith(ERROR_PATH_NOT_FOUND);
        return qel::FailWithErrno(errno);
    }
    return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
    std::string path;
    if (!qel::MapPath(lpPathName, path)) return FALSE;
    // rmdir removes only an empty directory; ENOTEMPTY becomes ERROR_DIR_NOT_EMPTY.
    if (::rmdir(path.c_str()) != 0) return FailForPath(errno, path);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
    std::string path;
    if (!qel::MapPath(lpFileName, path)) return FALSE;
    qel::ShareTableLock lock;
    struct stat st;
    // lstat, so that a link is judged and removed as itself and its target stays.
    if (::lstat(path.c_str(), &st) != 0) return FailForPath(errno, path);
    if (S_ISDIR(st.st_mode)) return qel::FailWith(ERROR_ACCESS_DENIED);
    // unlink asks for write permission on the directory, not on the file, so a read-only file
    // would be deleted without this test.
    if (!S_ISLNK(st.st_mode) && IsReadOnly(st)) return qel::FailWith(ERROR_ACCESS_DENIED);
    if (!qel::ShareModesAllowDelete(st.st_dev, st.st_ino)) return qel::FailWith(ERROR_SHARING_VIOLATION);
    if (::unlink(path.c_str()) != 0) return FailForPath(errno, path);
    return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    // Without flags a taken target name fails with ERROR_ALREADY_EXISTS.
    return MoveFileExA(lpExistingFileName, lpNewFileName, 0);
}

// Tries a rename that cannot replace anything, and looks at the target only when that fails and
// the caller allows replacing. The lock spans all steps, so no handle can be opened through
// CreateFileA between a share check and the rename.
BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    std::string from, to;
    if (!qel::MapPath(lpExistingFileName, from) || !qel::MapPath(lpNewFileName, to)) return FALSE;
    qel::ShareTableLock lock;
    // A file open without FILE_SHARE_DELETE cannot be moved; with nothing open, rename says
    // all that is needed about the source.
    struct stat st;
    if (!qel::ShareTableEmpty()) {
        if (::lstat(from.c_str(), &st) != 0) return FailForPath(errno, from);
        if (!qel::ShareModesAllowDelete(st.st_dev, st.st_ino)) return qel::FailWith(ERROR_SHARING_VIOLATION);
    }
    // A move to a name that is free needs no look at the target: try that first.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    // errno still comes from the rename above; nothing may be called in between.
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
        if (errno == EEXIST) return qel::FailWith(ERROR_ALREADY_EXISTS);
        return FailMove(errno, from, to);
    }
    // Anything but a taken name (or a file system without the flag) is the move's answer.
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return FailMove(errno, from, to);
    struct stat target;
    // If the target has vanished since the first attempt, there is nothing to protect and the
    // plain rename goes ahead.
    if (::lstat(to.c_str(), &target) == 0) {
        // Win32 replaces neither a directory nor a read-only file, and not a file in use.
        if (S_ISDIR(target.st_mode) || (!S_ISLNK(target.st_mode) && IsReadOnly(target)))
            return qel::FailWith(ERROR_ACCESS_DENIED);
        if (!qel::ShareModesAllowDelete(target.st_dev, target.st_ino)) return qel::FailWith(ERROR_SHARING_VIOLATION);
    }
    // rename replaces the target in one step, so the name refers to either the old file or the new
    // one. It does not copy across file systems: EXDEV becomes ERROR_NOT_SAME_DEVICE.
    if (::rename(from.c_str(), to.c_str()) != 0) return FailMove(errno, from, to);
    return TRUE;
}

namespace {
// The process's umask without changing it (umask(2) can only be read by setting it, which
// would race with other threads creating files): the kernel reports it in /proc.
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    // The answer when the status file cannot be opened or has no such line; a line that does not
    // match leaves it unchanged.
    unsigned mask = 022;
    if (status == nullptr) return mask;
    char line[128];
    while (std::fgets(line, sizeof(line), status) != nullptr)
        if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
    return static_cast<mode_t>(mask);
}
}  // namespace

QEL_API BOOL qel::AddExecuteBits(HANDLE hFile, DWORD dwUnixMode) {
    qel::FileObject* file = FileFromHandle(hFile);
    if (file == nullptr) return FALSE;
    // Only execute bits pass, less those the umask withholds: 0755 under umask 027 leaves 0110,
    // which turns a 0640 file into 0750.
    mode_t execute = static_cast<mode_t>(dwUnixMode) & 0111 & ~CurrentUmask();
    if (execute == 0) return TRUE;
    struct stat st;
    if (::fstat(file->fd(), &st) != 0) return qel::FailWithErrno(errno);
    mode_t mode = st.st_mode & 0777;
    // Bits are only added, and fchmod is skipped when the file already has them all.
    if ((mode | execute) != mode && ::fchmod(file->fd(), mode | execute) != 0) return qel::FailWithErrno(errno);
    return TRUE;
}
