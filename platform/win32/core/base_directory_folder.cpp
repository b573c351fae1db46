// A directory below a base held open for the few calls of one piece of work: the walk there
// is made once, and the file it creates is renamed on the identity the create saw. A file
// made without a name gets one through its descriptor, in this directory alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base_directory_at.h"
#include "beneath_walk.h"
#include "file_handle.h"
#include "unnamed_link.h"
#include "win32/base_directory.h"
#include "win32/errors.h"

namespace qel {
namespace {
// The one component a name must be, in the platform's mapping of Win32 text.
BOOL SingleName(LPCSTR name, std::string& leaf) {
    std::vector<std::string> components;
    if (!SplitBeneath(name, components)) return FALSE;
    if (components.size() != 1) return FailWith(ERROR_INVALID_NAME);
    leaf = std::move(components.front());
    return TRUE;
}
}  // namespace

BOOL BaseDirectory::OpenFolder(LPCSTR lpRelativePath, Folder& folder) const {
    folder.Close();
    std::vector<std::string> components;
    if (!SplitBeneath(lpRelativePath, components)) return FALSE;
    Descriptor opened = WalkBeneath(m_fd, components, components.size(), false);
    if (!opened.valid()) return FALSE;
    folder.m_fd = opened.Release();
    folder.m_unnamedRefused = &m_unnamedRefused;
    return TRUE;
}

BaseDirectory::Folder::~Folder() { Close(); }

void BaseDirectory::Folder::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_unnamed = false;
    m_created.clear();
}

HANDLE BaseDirectory::Folder::CreateNewFile(LPCSTR lpName, DWORD dwAttributes) {
    std::string leaf;
    if (!SingleName(lpName, leaf)) return INVALID_HANDLE_VALUE;
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    HANDLE handle = CreateNewFileAt(m_fd, leaf, dwAttributes, st);
    if (handle == INVALID_HANDLE_VALUE) return handle;
    m_unnamed = false;
    m_created = std::move(leaf);
    m_createdDevice = st.st_dev;
    m_createdInode = st.st_ino;
    return handle;
}

// A file system without unnamed files keeps the base's folders from asking again; other
// refusals are answered per call.
HANDLE BaseDirectory::Folder::CreateUnnamedFile(DWORD dwAttributes) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    if (m_unnamedRefused != nullptr && m_unnamedRefused->load(std::memory_order_relaxed)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    bool refusedByFileSystem = false;
    HANDLE handle = CreateUnnamedFileAt(m_fd, dwAttributes, st, refusedByFileSystem);
    if (handle == INVALID_HANDLE_VALUE) {
        if (refusedByFileSystem && m_unnamedRefused != nullptr) m_unnamedRefused->store(true, std::memory_order_relaxed);
        return handle;
    }
    m_unnamed = true;
    m_created.clear();
    m_createdDevice = st.st_dev;
    m_createdInode = st.st_ino;
    return handle;
}

BOOL BaseDirectory::Folder::NameUnnamedFile(HANDLE hFile, LPCSTR lpName) {
    std::string leaf;
    if (!SingleName(lpName, leaf)) return FALSE;
    if (m_fd < 0) return FailWith(ERROR_INVALID_HANDLE);
    auto* file = ObjectFromHandleAs<FileObject>(hFile);
    if (!m_unnamed || file == nullptr || file->device() != m_createdDevice || file->inode() != m_createdInode)
        return FailWith(ERROR_INVALID_HANDLE);
    switch (LinkUnnamedFile(file->fd(), m_fd, leaf)) {
    case UnnamedLink::Linked:
        m_unnamed = false;
        m_created = std::move(leaf);
        return TRUE;
    case UnnamedLink::Taken:
        return FailWith(ERROR_FILE_EXISTS);
    case UnnamedLink::NotOffered:
        if (m_unnamedRefused != nullptr) m_unnamedRefused->store(true, std::memory_order_relaxed);
        return FailWith(ERROR_NOT_SUPPORTED);
    case UnnamedLink::Failed:
        break;
    }
    return FailWithErrno(errno);
}

BOOL BaseDirectory::Folder::Rename(LPCSTR lpFrom, LPCSTR lpTo) const {
    std::string from, to;
    if (!SingleName(lpFrom, from) || !SingleName(lpTo, to)) return FALSE;
    if (m_fd < 0) return FailWith(ERROR_INVALID_HANDLE);
    // The file this folder made keeps its identity under its name: nothing else in the
    // process moves a name it has just created at random.
    struct stat known {};
    known.st_dev = static_cast<dev_t>(m_createdDevice);
    known.st_ino = static_cast<ino_t>(m_createdInode);
    bool ours = !m_created.empty() && from == m_created;
    return RenameAt(m_fd, from, m_fd, to, ours ? &known : nullptr);
}

BOOL BaseDirectory::Folder::Remove(LPCSTR lpName) const {
    std::string leaf;
    if (!SingleName(lpName, leaf)) return FALSE;
    if (m_fd < 0) return FailWith(ERROR_INVALID_HANDLE);
    if (::unlinkat(m_fd, leaf.c_str(), 0) != 0) return FailWithErrno(errno);
    return TRUE;
}
}  // namespace qel
