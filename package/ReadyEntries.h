// The batches of entries handed to the pool and not yet taken by one of its threads. A batch
// is a run of consecutive entries written in one directory. A thread takes the oldest batch
// of a directory that no other thread is writing in, else the oldest of all: making and
// renaming files locks their directory in the kernel, so threads in one directory would
// mostly wait for each other. Any order of taking is sound, since EntryOrder keeps every two
// entries that are in each other's way from being handed over together. Used under its
// owner's lock.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace qel::package {
struct EntryBatch {
    std::vector<int> indices;  // in the archive's order
    std::string directory;     // the one they are written in, as EntryTarget::Directory gives it
};

class ReadyEntries {
public:
    void Add(EntryBatch batch);
    // The batch to write next, now counted as written in its directory until Done. There must
    // be one.
    EntryBatch Take();
    void Done(const std::string& directory);

private:
    std::deque<EntryBatch> m_waiting;                 // oldest first
    std::unordered_map<std::string, int> m_writing;  // threads writing in each directory
};
}  // namespace qel::package
