// The table of open registry keys behind HKEY values. A handle names its key by path, so it
// sees every change made through any handle or process; a handle whose key was removed
// finds nothing (ERROR_KEY_DELETED). HKEY_CURRENT_USER is always open, with every right, and
// closing it does nothing. Any thread.
#pragma once

#include <string>
#include <vector>

#include "win32/registry.h"

namespace qel {
struct OpenRegistryKey {
    std::vector<std::string> path;  // key names below HKEY_CURRENT_USER, UTF-8
    REGSAM access { 0 };
};

HKEY AddRegistryHandle(OpenRegistryKey key);
// Copies the handle's key; false for a handle that is not open.
bool FindRegistryHandle(HKEY handle, OpenRegistryKey& key);
// False for a handle that is not open.
bool RemoveRegistryHandle(HKEY handle);
}  // namespace qel
