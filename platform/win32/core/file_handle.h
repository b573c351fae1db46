// The kernel object behind a file HANDLE, and the process-wide table of open files that
// enforces share modes between handles. Platform-internal.
#pragma once

#include <atomic>
#include <cstdint>

#include <sys/types.h>

#include "kernel_object.h"
#include "win32/types.h"

namespace qel {
class FileObject final : public KernelObject {
public:
    FileObject(int fd, dev_t device, ino_t inode, DWORD access, DWORD share);
    ~FileObject() override;  // closes the descriptor and leaves the share table
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return m_fd; }
    dev_t device() const { return m_device; }
    ino_t inode() const { return m_inode; }
    DWORD access() const { return m_access; }
    DWORD share() const { return m_share; }
    // Closes the descriptor now: 0, or the errno of a failed close (write-back errors that a
    // network file system reports only then). The destructor closes it otherwise.
    int CloseDescriptor();
    // Counts bytes written through this object; true each time another write-behind window
    // has been filled since the last true.
    bool FillsWriteBehindWindow(size_t written);

private:
    std::atomic<uint64_t> m_bytesWritten {0};
    int m_fd;
    dev_t m_device;
    ino_t m_inode;
    DWORD m_access;
    DWORD m_share;
};

// Holds the share table's lock: an open checks and registers under one hold, so that two
// opens of the same file cannot both pass the check.
class ShareTableLock {
public:
    ShareTableLock();
    ~ShareTableLock();
    ShareTableLock(const ShareTableLock&) = delete;
    ShareTableLock& operator=(const ShareTableLock&) = delete;
};

// With the table locked: whether a new handle with access and share may open the file.
bool ShareModesAllow(dev_t device, ino_t inode, DWORD access, DWORD share);
// With the table locked: whether no file is open at all (nothing to check).
bool ShareTableEmpty();
// With the table locked: whether the file may be deleted or renamed (every open handle
// shares delete access).
bool ShareModesAllowDelete(dev_t device, ino_t inode);
}  // namespace qel
