// A key as a person writes it on the command line, "HKCU\Software\qelGame\GamePlaza" or
// "HKEY_CURRENT_USER\Software\...", turned into the path below HKEY_CURRENT_USER that the
// registry calls take ("Software\qelGame\GamePlaza"; "" for the root). Pure function.
#pragma once

#include <string>

namespace lobby {

// UsageError for a key of another root or without one.
std::string KeyPathBelowCurrentUser(const std::string& key);

}  // namespace lobby
