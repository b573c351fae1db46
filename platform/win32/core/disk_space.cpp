/*
 * Answers a disk space query by opening the directory and asking the file system that holds it; a
 * null or empty name means the current directory.
 */
#include "win32/disk_space.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "win32/errors.h"
#include "win32/paths.h"

namespace {
void Store(PULARGE_INTEGER result, fsblkcnt_t blocks, unsigned long blockSize) {
    // Widened before the multiplication, so that the product is computed in 64 bits.
    if (result != nullptr) result->QuadPart = static_cast<ULONGLONG>(blocks) * blockSize;
}
}  // namespace

BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    std::string path = ".";
    if (lpDirectoryName != nullptr && lpDirectoryName[0] != 0 && !qel::MapPath(lpDirectoryName, path)) return FALSE;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return qel::FailWithErrno(errno);
    struct statvfs space;
    int rc = ::fstatvfs(fd, &space);
    // Saved because close may overwrite errno.
    int err = errno;
    ::close(fd);
    if (rc != 0) return qel::FailWithErrno(err);
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree counts.
    Store(lpFreeBytesAvailableToCaller, space.f_bavail, space.f_frsize);
    Store(lpTotalNumberOfBytes, space.f_blocks, space.f_frsize);
    Store(lpTotalNumberOfFreeBytes, space.f_bfree, space.f_frsize);
    return TRUE;
}
