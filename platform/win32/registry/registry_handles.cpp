#include "registry_handles.h"

#include <map>
#include <mutex>

namespace qel {
namespace {
// Handles count up from a value no pointer or predefined key takes, and are never reused,
// so a closed handle stays invalid.
constexpr uintptr_t kFirstHandle = 0x10000;
constexpr uintptr_t kHandleStep = 4;

struct HandleTable {
    std::mutex lock;
    std::map<uintptr_t, OpenRegistryKey> keys;
    uintptr_t next { kFirstHandle };
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives every exit handler
    return *table;
}
}  // namespace

HKEY AddRegistryHandle(OpenRegistryKey key) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    uintptr_t id = table.next;
    table.next += kHandleStep;
    table.keys.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

bool FindRegistryHandle(HKEY handle, OpenRegistryKey& key) {
    if (handle == HKEY_CURRENT_USER) {
        key = OpenRegistryKey{{}, KEY_ALL_ACCESS};
        return true;
    }
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.keys.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.keys.end()) return false;
    key = found->second;
    return true;
}

bool RemoveRegistryHandle(HKEY handle) {
    if (handle == HKEY_CURRENT_USER) return true;
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    return table.keys.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}
}  // namespace qel
