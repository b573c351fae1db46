/*
 * An entry's name becomes the list of paths it touches, and the counts of those paths for the
 * entries in progress decide whether another entry may start. The caller asks Blocked, then calls
 * Begin, and later End with the same target, because End takes back exactly what Begin counted.
 * Nothing here locks, so the calls must not run at the same time.
 */
#include "package/EntryOrder.h"

#include "win32/paths.h"

namespace qel::package {
namespace {
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

EntryTarget TargetOfName(const char* name) {
    EntryTarget target;
    if (name == nullptr || *name == '\0') return target;  // nothing is written for it
    std::string mapped;
    if (!qel::MapPath(name, mapped)) {
        target.bEverything = true;
        return target;
    }
    std::string path;
    size_t start = 0;
    while (start <= mapped.size()) {
        size_t end = mapped.find('/', start);
        if (end == std::string::npos) end = mapped.size();
        std::string component = mapped.substr(start, end - start);
        start = end + 1;
        // Skipped components add no path, so a mapped "Data/./A.TXT" gives "data" and
        // "data/a.txt".
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            target.bEverything = true;
            target.paths.clear();
            return target;
        }
        if (!path.empty()) path += '/';
        for (char c : component) path += FoldAscii(c);
        target.paths.push_back(path);
    }
    return target;
}

bool EntryOrder::Blocked(const EntryTarget& target) const {
    if (m_nEverything > 0) return true;
    // Such a target conflicts with whatever runs, so it waits until nothing is in progress.
    if (target.bEverything) return m_nInProgress > 0;
    if (target.paths.empty()) return false;
    for (const std::string& path : target.paths)
        if (m_targets.count(path) != 0) return true;
    // The loop found entries at or above the target; this finds those below it, as when "a" waits
    // for "a/b".
    return m_above.count(target.paths.back()) != 0;
}

void EntryOrder::Begin(const EntryTarget& target) {
    ++m_nInProgress;
    if (target.bEverything) ++m_nEverything;
    if (target.paths.empty()) return;
    Count(m_targets, target.paths.back(), 1);
    for (size_t i = 0; i + 1 < target.paths.size(); ++i) Count(m_above, target.paths[i], 1);
}

void EntryOrder::End(const EntryTarget& target) {
    --m_nInProgress;
    if (target.bEverything) --m_nEverything;
    if (target.paths.empty()) return;
    Count(m_targets, target.paths.back(), -1);
    for (size_t i = 0; i + 1 < target.paths.size(); ++i) Count(m_above, target.paths[i], -1);
}

void EntryOrder::Count(std::unordered_map<std::string, int>& counts, const std::string& path, int change) {
    int& count = counts[path];
    count += change;
    // Blocked tests whether a key is present, not its value, so a zero left behind would block
    // forever.
    if (count == 0) counts.erase(path);
}
}  // namespace qel::package
