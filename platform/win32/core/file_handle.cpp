#include "file_handle.h"

#include <unistd.h>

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

// Ends a live object; false when the handle is not one.
static bool ReleaseObject(HANDLE handle) {
    KernelObject* object = static_cast<KernelObject*>(handle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    {
        LiveShard& shard = ShardOf(object);
        std::lock_guard<std::mutex> lock(shard.mutex);
        if (shard.objects.erase(object) == 0) return false;
    }
    delete object;
    return true;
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
    ::close(m_fd);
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

BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (!qel::ReleaseObject(hObject)) return qel::FailWith(ERROR_INVALID_HANDLE);
    return TRUE;
}
