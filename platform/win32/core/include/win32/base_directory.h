// A directory below which files are made without ever leaving it. Every path below it is
// reached from the directory's own descriptor, one component at a time: a component that is a
// symbolic link or anything but a directory fails the call with ERROR_PATH_NOT_FOUND, and a
// ".." component with ERROR_INVALID_NAME. The directory itself may be reached through a link.
// Relative paths are Win32 text (code page 936, '\' or '/'); empty and "." components are
// skipped, so an empty path is the directory itself.
// Every call but Open and Close may come from several threads at once.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace qel {
class QEL_API BaseDirectory {
public:
    class Folder;

    BaseDirectory() = default;
    ~BaseDirectory();
    BaseDirectory(const BaseDirectory&) = delete;
    BaseDirectory& operator=(const BaseDirectory&) = delete;

    // Opens the directory at the Win32 path, creating it (one level) when it is missing.
    // FALSE with the last error set.
    BOOL Open(LPCSTR lpPath);
    BOOL IsOpen() const { return m_fd >= 0; }
    // Closes the descriptor and gives up the lock.
    void Close();

    // Makes each missing directory of the path; one that exists already is no error.
    BOOL MakeDirectories(LPCSTR lpRelativePath) const;
    // A new file opened for writing with the attributes as CreateFileA gives them to a new
    // file, and FILE_FLAG_NO_BUFFERING; a name that is taken, by anything, fails with
    // ERROR_FILE_EXISTS.
    HANDLE CreateNewFile(LPCSTR lpRelativePath, DWORD dwAttributes) const;
    // An existing regular file opened for reading; a link at the name is not followed, a FIFO
    // is not waited on, and anything but a regular file fails with ERROR_ACCESS_DENIED.
    HANDLE OpenFile(LPCSTR lpRelativePath) const;
    // What the name holds, a link not followed: FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_READONLY,
    // FILE_ATTRIBUTE_ARCHIVE for a regular file, FILE_ATTRIBUTE_REPARSE_POINT alone for a
    // symbolic link, FILE_ATTRIBUTE_NORMAL for anything else (a FIFO, a socket, a device), or
    // INVALID_FILE_ATTRIBUTES. Hidden and system are not reported.
    DWORD GetAttributes(LPCSTR lpRelativePath) const;
    // The size of a regular file and the number of its names; FALSE for anything else (a link
    // is not followed).
    BOOL GetFileSizeAndLinks(LPCSTR lpRelativePath, ULONGLONG& size, DWORD& linkCount) const;
    // Renames a file over the target: a file, a link, a hard link, a FIFO, a socket or a device
    // at the target's name is replaced, never written through or opened; a directory or a
    // read-only regular file is not (ERROR_ACCESS_DENIED), nor a file open without
    // FILE_SHARE_DELETE.
    BOOL Rename(LPCSTR lpFrom, LPCSTR lpTo) const;
    // Removes a file (or link), whatever its attributes.
    BOOL Remove(LPCSTR lpRelativePath) const;
    // Removes every regular file whose name (UTF-8, without its directory) isLeftover accepts,
    // in the directory and in the directories below it down to maxDepth levels (0: the
    // directory alone); links are not followed, and nothing but regular files is removed. The
    // walk holds at most maxDepth + 2 descriptors and no recursion, whatever lies below.
    void RemoveLeftoverFiles(const std::function<bool(std::string_view)>& isLeftover, size_t maxDepth) const;

    // Takes the exclusive lock on the directory, waiting until no other holder has it: a flock
    // on LockFilePath(lockDirectory), a file of this user's alone (mode 0600, a regular file,
    // no link followed) outside the directory. Processes of one user that name one lock
    // directory exclude each other on one directory; other users do not take part. Held until
    // Close.
    BOOL Lock(const std::string& lockDirectory);
    // The lock file in the lock directory (a UTF-8 path): "qel-install-DEV-INODE.lock", the
    // directory's device and inode in hexadecimal. Empty when the directory is not open.
    std::string LockFilePath(const std::string& lockDirectory) const;
    // The bytes that an unprivileged writer may still use on the directory's file system, and
    // the size of its allocation unit (every file takes a whole number of them).
    BOOL GetFreeSpace(ULONGLONG& bytes, DWORD& clusterSize) const;
    // The files and directories (inodes) that an unprivileged writer may still make there; the
    // largest value for a file system without a fixed number of them.
    BOOL GetFreeInodes(ULONGLONG& inodes) const;

    // Opens the directory that the relative path names (the base itself for an empty one), no
    // link followed on the way, into folder; FALSE with the last error set as the calls above
    // set it for a directory on a path that is missing, a link or no directory.
    BOOL OpenFolder(LPCSTR lpRelativePath, Folder& folder) const;

private:
    int m_fd { -1 };
    int m_lockFd { -1 };
    // Set once a folder below finds that unnamed files cannot be made or named there; the
    // folders opened afterwards make named files at once.
    mutable std::atomic<bool> m_unnamedRefused { false };
};

// One directory below a base, held open so that a file's create, rename and removal there
// reach it with one walk. Held for a short while by one thread: a directory swapped for a link
// meanwhile is not followed, and nothing should keep a Folder past the work it was opened for.
// Names are single components (UTF-8 after the path mapping): no separator, no "..".
class QEL_API BaseDirectory::Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // As BaseDirectory::CreateNewFile, in this directory. The folder keeps the new file's
    // identity, so that renaming it needs no look at it.
    HANDLE CreateNewFile(LPCSTR lpName, DWORD dwAttributes);
    // A new file in this directory that has no name yet, otherwise as CreateNewFile makes it
    // (attributes, FILE_FLAG_NO_BUFFERING, its handle in the share table). It vanishes with its
    // handle unless NameUnnamedFile names it first, so a fault or a kill leaves nothing.
    // ERROR_NOT_SUPPORTED where the kernel or the file system offers no such files, or where
    // this base has found that they cannot be named: the caller then makes a named file.
    HANDLE CreateUnnamedFile(DWORD dwAttributes);
    // Gives the unnamed file this folder made, still open, its name here. A name that is taken,
    // by anything (a link too, which is neither followed nor replaced), fails with
    // ERROR_FILE_EXISTS; ERROR_NOT_SUPPORTED where no name can be given at all (no /proc, and
    // no privilege to link a descriptor): the file stays unnamed, and the base makes named
    // files from then on. Once named, the file is the one Rename knows.
    BOOL NameUnnamedFile(HANDLE hFile, LPCSTR lpName);
    // As BaseDirectory::Rename, both names in this directory.
    BOOL Rename(LPCSTR lpFrom, LPCSTR lpTo) const;
    // As BaseDirectory::Remove, in this directory.
    BOOL Remove(LPCSTR lpName) const;

private:
    friend class BaseDirectory;
    int m_fd { -1 };
    std::atomic<bool>* m_unnamedRefused { nullptr };  // the base's
    // The last file this folder created: its name (empty while it has none) and identity.
    bool m_unnamed { false };
    std::string m_created;
    unsigned long long m_createdDevice { 0 };
    unsigned long long m_createdInode { 0 };
};
}  // namespace qel
