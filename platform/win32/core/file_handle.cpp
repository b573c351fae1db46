#include "file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "win32/errors.h"
#include "win32/files.h"

namespace qel {
namespace {
// The tables live as long as the process: a module's exit handlers may still close handles
// after this library's statics would have been destroyed.
// Live objects are looked up on every read and write, from many threads at once, so they are
// kept in shards of their own lock, chosen by the object's address.
struct LiveShard {
    std::mutex mutex;
    std::unordered_set<KernelObject*> objects;
};
constexpr size_t kLiveShards = 64;
std::array<LiveShard, kLiveShards>& g_liveShards = *new std::array<LiveShard, kLiveShards>();

LiveShard& ShardOf(const KernelObject* object) {
    // Objects are heap blocks: the low bits say little, the ones above them spread.
    return g_liveShards[(reinterpret_cast<uintptr_t>(object) >> 6) % kLiveShards];
}

std::recursive_mutex& g_shareMutex = *new std::recursive_mutex();
struct OpenRecord {
    dev_t device;
    ino_t inode;
    DWORD access;
    DWORD share;
};
std::vector<OpenRecord>& g_openRecords = *new std::vector<OpenRecord>();

bool Reads(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL)) != 0; }
bool Writes(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0; }
}  // namespace

KernelObject::~KernelObject() = default;

HANDLE MakeHandle(KernelObject* object) {
    LiveShard& shard = ShardOf(object);
    std::lock_guard<std::mutex> lock(shard.mutex);
    shard.objects.insert(object);
    return object;
}

KernelObject* ObjectFromHandle(HANDLE handle) {
    auto* object = static_cast<KernelObject*>(handle);
    bool live = false;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        LiveShard& shard = ShardOf(object);
        std::lock_guard<std::mutex> lock(shard.mutex);
        live = shard.objects.count(object) != 0;
    }
    if (!live) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

// Takes a live object out of the table; null when the handle is not one.
static KernelObject* TakeObject(HANDLE handle) {
    KernelObject* object = static_cast<KernelObject*>(handle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    LiveShard& shard = ShardOf(object);
    std::lock_guard<std::mutex> lock(shard.mutex);
    return shard.objects.erase(object) == 0 ? nullptr : object;
}

FileObject::FileObject(int fd, dev_t device, ino_t inode, DWORD access, DWORD share)
    : m_fd(fd), m_device(device), m_inode(inode), m_access(access), m_share(share) {
    std::lock_guard<std::recursive_mutex> lock(g_shareMutex);
    g_openRecords.push_back(OpenRecord{device, inode, access, share});
}

FileObject::~FileObject() {
    {
        std::lock_guard<std::recursive_mutex> lock(g_shareMutex);
        for (auto it = g_openRecords.begin(); it != g_openRecords.end(); ++it)
            if (it->device == m_device && it->inode == m_inode && it->access == m_access && it->share == m_share) {
                g_openRecords.erase(it);
                break;
            }
    }
    if (m_fd >= 0) ::close(m_fd);
}

bool FileObject::FillsWriteBehindWindow(size_t written) {
    constexpr uint64_t kWindow = 8u << 20;
    uint64_t before = m_bytesWritten.fetch_add(written, std::memory_order_relaxed);
    return before / kWindow != (before + written) / kWindow;
}

int FileObject::CloseDescriptor() {
    int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

ShareTableLock::ShareTableLock() { g_shareMutex.lock(); }
ShareTableLock::~ShareTableLock() { g_shareMutex.unlock(); }

bool ShareModesAllow(dev_t device, ino_t inode, DWORD access, DWORD share) {
    for (const OpenRecord& r : g_openRecords) {
        if (r.device != device || r.inode != inode) continue;
        if (Reads(access) && !(r.share & FILE_SHARE_READ)) return false;
        if (Writes(access) && !(r.share & FILE_SHARE_WRITE)) return false;
        if (Reads(r.access) && !(share & FILE_SHARE_READ)) return false;
        if (Writes(r.access) && !(share & FILE_SHARE_WRITE)) return false;
    }
    return true;
}

bool ShareTableEmpty() { return g_openRecords.empty(); }

bool ShareModesAllowDelete(dev_t device, ino_t inode) {
    for (const OpenRecord& r : g_openRecords)
        if (r.device == device && r.inode == inode && !(r.share & FILE_SHARE_DELETE)) return false;
    return true;
}
}  // namespace qel

// The handle is gone whatever the close of a file's descriptor says; a failed close is
// reported, as the data written may not have reached the file.
BOOL WINAPI CloseHandle(HANDLE hObject) {
    qel::KernelObject* object = qel::TakeObject(hObject);
    if (object == nullptr) return qel::FailWith(ERROR_INVALID_HANDLE);
    auto* file = dynamic_cast<qel::FileObject*>(object);
    int err = file != nullptr ? file->CloseDescriptor() : 0;
    delete object;
    return err == 0 ? TRUE : qel::FailWithErrno(err);
}

// A second handle on the same open file: its access, share mode and lock (flock belongs to the
// open file, not to the descriptor) stay while either handle is open.
BOOL WINAPI DuplicateHandle(HANDLE, HANDLE hSourceHandle, HANDLE, LPHANDLE lpTargetHandle, DWORD, BOOL,
                            DWORD dwOptions) {
    if (lpTargetHandle == nullptr || (dwOptions & DUPLICATE_SAME_ACCESS) == 0)
        return qel::FailWith(ERROR_INVALID_PARAMETER);
    *lpTargetHandle = nullptr;
    auto* file = qel::ObjectFromHandleAs<qel::FileObject>(hSourceHandle);
    if (file == nullptr) return qel::FailWith(ERROR_INVALID_HANDLE);
    struct stat st;
    if (::fstat(file->fd(), &st) != 0) return qel::FailWithErrno(errno);
    int fd = ::fcntl(file->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return qel::FailWithErrno(errno);
    *lpTargetHandle = qel::MakeHandle(new qel::FileObject(fd, st.st_dev, st.st_ino, file->access(), file->share()));
    return TRUE;
}
