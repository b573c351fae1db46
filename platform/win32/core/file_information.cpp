/*
 * Opens a name without following a link, and reports what fstat and statx tell about an open
 * handle. OpenNameItself makes an ordinary FileObject with access 0, so its handle takes part in
 * the share table and is closed like the others. GetFileInformationByHandle works on such handles
 * as well as on those opened for reading or writing.
 */
#include "win32/file_information.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_handle.h"
#include "name_itself.h"
#include "win32/errors.h"

namespace {
DWORD AttributesOf(const struct stat& st) {
    DWORD attributes = 0;
    if (S_ISLNK(st.st_mode)) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISREG(st.st_mode)) attributes |= FILE_ATTRIBUTE_ARCHIVE;
    // A link's own mode bits say nothing about write protection, so they are not consulted.
    if ((st.st_mode & 0222) == 0 && !S_ISLNK(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}
}  // namespace

namespace qel {
// O_PATH opens the name for what fstat tells of it, a link included; nothing can be read or
// written through it.
HANDLE OpenNameItself(const std::string& path, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD dwCreationDisposition) {
    if (dwDesiredAccess != 0 || dwCreationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Held until the FileObject has registered itself, so that no other open slips in between
    // check and registration.
    ShareTableLock lock;
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        FailWithErrno(err);
        return INVALID_HANDLE_VALUE;
    }
    // With access 0 only the caller's share mode can conflict: a file already open for writing is
    // refused unless dwShareMode has FILE_SHARE_WRITE.
    if (!ShareModesAllow(st.st_dev, st.st_ino, 0, dwShareMode)) {
        ::close(fd);
        FailWith(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return MakeHandle(new FileObject(fd, st.st_dev, st.st_ino, 0, dwShareMode));
}
}  // namespace qel

BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
    auto* file = qel::ObjectFromHandleAs<qel::FileObject>(hFile);
    if (file == nullptr) return qel::FailWith(ERROR_INVALID_HANDLE);
    if (lpFileInformation == nullptr) return qel::FailWith(ERROR_INVALID_PARAMETER);
    struct stat st;
    if (::fstat(file->fd(), &st) != 0) return qel::FailWithErrno(errno);
    // Filled locally and copied out at the end, so a failure leaves the caller's structure
    // unchanged.
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileTime(hFile, &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime)) return FALSE;
    info.dwFileAttributes = AttributesOf(st);
    info.dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    // A size of 5 GiB, 0x140000000, is split into high 1 and low 0x40000000.
    info.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
    info.nFileSizeLow = static_cast<DWORD>(st.st_size);
    info.nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    info.nFileIndexHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_ino) >> 32);
    info.nFileIndexLow = static_cast<DWORD>(st.st_ino);
    *lpFileInformation = info;
    return TRUE;
}
