// The registry file on disk: where it is, reading it, and changing it so that a crash leaves
// the old file or the new one and concurrent writers lose nothing. A change resolves a link at
// the file once (the file it leads to is rewritten, the link kept), reads the file under
// flock(LOCK_EX) on "<file>.lock" (a lock on the file itself would be lost at the rename; a
// link there is refused), lets the caller change the tree, writes a fresh "<file>.tmp" (a
// fixed name: a killed writer's leftover is simply removed), flushes it and renames it over
// the file. A file that cannot be read is never written. Any thread.
#pragma once

#include <functional>
#include <string>

#include "registry_tree.h"

namespace qel {
// Reads the registry file into root, which must be empty; no file is an empty registry.
// Returns ERROR_SUCCESS, ERROR_BADDB with message "<file>:<line>: <what>", or the code of a
// failed read with a message naming the file.
DWORD LoadRegistry(RegistryKey& root, std::string& message);

// Changes the registry: change gets the tree as it is on disk and sets changed when it
// altered it. Its result other than ERROR_SUCCESS, or nothing changed, writes nothing.
using RegistryChange = std::function<DWORD(RegistryKey& root, bool& changed)>;
DWORD ChangeRegistry(const RegistryChange& change, std::string& message);
}  // namespace qel
