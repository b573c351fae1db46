// The entries handed to the pool and not yet taken by one of its threads, grouped by the
// directory they are written in. A thread takes the oldest entry of the oldest directory that
// no other thread is writing in, else the oldest of all: making and renaming files locks
// their directory in the kernel, so threads in one directory would mostly wait for each
// other. Any order of taking is sound, since EntryOrder keeps every two entries that are in
// each other's way from being handed over together. Used under its owner's lock.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel::package {
class ReadyEntries {
public:
    void Add(int index, const std::string& directory);
    // The index of the entry to write next, now counted as written in its directory until
    // Done. There must be one.
    int Take(std::string& directory);
    void Done(const std::string& directory);

private:
    std::vector<std::pair<std::string, std::deque<int>>> m_waiting;  // oldest directory first
    std::unordered_map<std::string, int> m_writing;  // threads writing in each directory
};
}  // namespace qel::package
