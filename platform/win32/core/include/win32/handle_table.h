// A table from handles to what they stand for, behind one lock: the platform's device
// contexts, GDI objects, thread queues and the framework's handle maps. Any thread. Values are
// only reached under the lock, through a reader that copies out what the caller needs.
// Tables live for the whole process (see Leaked): handles may be released by static
// destructors of other units and by threads that end while the process exits.
#pragma once

#include <mutex>
#include <unordered_map>
#include <utility>

namespace qel {

template <typename Handle, typename Value>
class HandleTable {
public:
    // A table that is never destroyed.
    static HandleTable& Leaked() { return *new HandleTable; }

    // Adds or replaces the entry of handle.
    void Set(Handle handle, Value value) {
        std::lock_guard lock(m_mutex);
        m_entries.insert_or_assign(handle, std::move(value));
    }

    // False when handle had no entry.
    bool Erase(Handle handle) {
        std::lock_guard lock(m_mutex);
        return m_entries.erase(handle) != 0;
    }

    // read(value) of handle's entry under the lock; a default result when there is none.
    template <typename Read>
    auto Lookup(Handle handle, Read read) const -> decltype(read(std::declval<const Value&>())) {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(handle);
        if (it == m_entries.end()) return {};
        return read(it->second);
    }

private:
    HandleTable() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<Handle, Value> m_entries;
};

}  // namespace qel
