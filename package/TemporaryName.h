// The names of the files that an extraction writes aside before it moves them into place:
// "~qel" and eight hex digits, ".tmp". No entry is written under such a name, so each one found
// in an install directory is an extraction's own. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qel::package {
std::string TemporaryName(unsigned number);

// Whether a file name (without its directory) is one of those names, or of the four-digit
// names of earlier versions.
bool IsTemporaryName(std::string_view fileName);
}  // namespace qel::package
