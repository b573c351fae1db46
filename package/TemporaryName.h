// The names of the files that an extraction writes aside before it moves them into place:
// "~qel", sixteen hex digits of a random number, ".tmp". No entry is written under such a name,
// so each one found in an install directory is an extraction's own; a package cannot take
// them all beforehand, as it could take every name of a counter. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qel::package {
// The length of every name TemporaryName gives.
constexpr size_t kTemporaryNameLength = 4 + 16 + 4;

// A fresh random name, from a generator of the calling thread's own.
std::string TemporaryName();

// Whether a file name (without its directory) is one of those names, or of the four- and
// eight-digit names of earlier versions.
bool IsTemporaryName(std::string_view fileName);
}  // namespace qel::package
