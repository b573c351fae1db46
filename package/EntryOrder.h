// The order that an extraction on several threads keeps: an entry starts only once no earlier
// entry still in progress has a target in its way: the same target, one above it (a directory
// it lies in) or one below it. Entries of one name thus keep the archive's order, so the last
// one wins, and a directory entry is made before, or after, the files below it just as the
// archive orders them. Targets are compared as the file system sees them: the mapped path's
// components without empty and "." ones, ASCII letters folded (a false match only costs an
// entry its head start). A name that cannot be compared so (it does not map, or it holds "..")
// is in the way of every entry. Used by the thread that hands out the entries.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace qel::package {
// Where an entry writes, relative to the base directory.
struct EntryTarget {
    std::vector<std::string> paths;   // every path from the first component to the whole
    bool bEverything { false };       // in the way of every entry

    // The directory written in: the path above the whole, empty for the base.
    std::string Directory() const { return paths.size() < 2 ? std::string() : paths[paths.size() - 2]; }
};

EntryTarget TargetOfName(const char* name);

class EntryOrder {
public:
    // Whether an entry in progress is in the way of the target.
    bool Blocked(const EntryTarget& target) const;
    void Begin(const EntryTarget& target);
    void End(const EntryTarget& target);

private:
    static void Count(std::unordered_map<std::string, int>& counts, const std::string& path, int change);

    std::unordered_map<std::string, int> m_targets;    // whole paths of the entries in progress
    std::unordered_map<std::string, int> m_above;      // the paths above them
    int m_nInProgress { 0 };
    int m_nEverything { 0 };
};
}  // namespace qel::package
