/*
 * Splits a key name at its first separator, checks the root without regard to case and returns the
 * rest, so "hkcu/Software/X/" becomes "Software\X".
 */
#include "lobby/RegistryKeyName.h"

#include <strings.h>

#include "lobby/Usage.h"

namespace lobby {

std::string KeyPathBelowCurrentUser(const std::string& key) {
    std::string normal = key;
    for (char& c : normal)
        if (c == '/') c = '\\';
    size_t end = normal.find('\\');
    std::string root = normal.substr(0, end);
    if (strcasecmp(root.c_str(), "HKCU") != 0 && strcasecmp(root.c_str(), "HKEY_CURRENT_USER") != 0)
        throw UsageError("KEY must start with HKCU\\ or HKEY_CURRENT_USER\\ (the only root held), not \"" + root + "\"");
    std::string path = end == std::string::npos ? std::string() : normal.substr(end + 1);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // Trailing separators are already gone here: "HKCU\A\\" passes as "A", while "HKCU\A\\B" is
    // refused.
    if (path.find("\\\\") != std::string::npos) throw UsageError("KEY has an empty component: \"" + key + "\"");
    return path;
}

}  // namespace lobby
