/*
 * Groups waiting entry indices by directory so that parallel takers spread out; each Take must be
 * paired with a Done for the same directory.
 */
#include "package/ReadyEntries.h"

namespace qel::package {
void ReadyEntries::Add(int index, const std::string& directory) {
    for (auto& [name, indices] : m_waiting) {
        if (name != directory) continue;
        indices.push_back(index);
        return;
    }
    m_waiting.emplace_back(directory, std::deque<int> { index });
}

int ReadyEntries::Take(std::string& directory) {
    // Stays 0, the oldest group, when every waiting directory already has a writer.
    size_t chosen = 0;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        if (m_writing.count(m_waiting[i].first) != 0) continue;
        chosen = i;
        break;
    }
    auto& [name, indices] = m_waiting[chosen];
    int index = indices.front();
    indices.pop_front();
    directory = name;
    ++m_writing[directory];
    if (indices.empty()) m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(chosen));
    return index;
}

void ReadyEntries::Done(const std::string& directory) {
    auto it = m_writing.find(directory);
    // Take tests only whether the key exists, so a count of zero must be erased.
    if (it != m_writing.end() && --it->second == 0) m_writing.erase(it);
}
}  // namespace qel::package
