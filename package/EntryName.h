// Entry names: the cleaning that strips drive letters, leading separators and ".." steps from
// a stored name, and the checks that keep a name below the base directory. Names are code
// page 936 text; every search steps over double-byte characters, so a trail byte 0x5C never
// counts as a separator. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qel::package {
// The stored name with drive prefixes, leading separators and ".." steps stripped until none
// is left: what remains is written below the base directory.
std::string CleanEntryName(std::string name);

// Whether an extraction may use the name: every character well formed and defined in code
// page 936, no control character (bytes 1 to 31), no ".." component, and at least one
// component that is not "." (so the name does not stand for the base directory itself).
bool IsContainedName(std::string_view name);
// Why IsContainedName refuses the name, or null when it does not.
const char* ContainedNameRefusal(std::string_view name);

// Whether the name stands for the base directory itself: nothing but "." components and
// separators, with at least one "." ("./", ".", ".\./"). A directory entry of that name asks
// for nothing to be created.
bool NamesTheBase(std::string_view name);

// Whether the name ends in "\" or "/" (a directory entry, whatever its attributes say).
bool EndsWithSeparator(const std::string& name);

// Length of the directory part of a name: up to and including its last separator, 0 when it
// has none.
size_t DirectoryPartLength(const std::string& name);

// The lengths of the prefixes of a directory path that name a directory, shortest first:
// each ends just before a separator (or at the end), and none is empty: a\b\ gives 1 and 3.
std::vector<size_t> DirectoryPrefixLengths(const std::string& path);
}  // namespace qel::package
