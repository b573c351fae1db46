/*
 * Holds the waiting batches in a queue and counts the writers in each directory; Take raises a
 * directory's count and Done lowers it, so each Take needs one Done with the same directory.
 */
#include "package/ReadyEntries.h"

#include <utility>

namespace qel::package {
void ReadyEntries::Add(EntryBatch batch) { m_waiting.push_back(std::move(batch)); }

EntryBatch ReadyEntries::Take() {
    // Index 0, the oldest batch, stands when every waiting batch's directory is being written in.
    size_t chosen = 0;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        if (m_writing.count(m_waiting[i].directory) != 0) continue;
        chosen = i;
        break;
    }
    EntryBatch batch = std::move(m_waiting[chosen]);
    m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(chosen));
    ++m_writing[batch.directory];
    return batch;
}

void ReadyEntries::Done(const std::string& directory) {
    auto it = m_writing.find(directory);
    if (it != m_writing.end() && --it->second == 0) m_writing.erase(it);
}
}  // namespace qel::package
