// The registry file on disk: where it is, reading it, and changing it so that a crash leaves
// the old file or the new one and concurrent writers lose nothing. A change reads the file
// under flock(LOCK_EX) on "<file>.lock" (a lock on the file itself would be lost at the
// rename), lets the caller change the tree, writes "<file>.tmp" (a fixed name: a killed
// writer's leftover is simply overwritten), flushes it and renames it over the file.
// A file that cannot be read is never written. Any thread.
//
// Test hook: when QEL_REGISTRY_TEST_HOLD_BEFORE_RENAME names a file, a writer creates that
// file after flushing "<file>.tmp" and then waits forever instead of renaming, so that a test
// can kill it at that point.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// Reads a whole file; ERROR_FILE_NOT_FOUND when it does not exist.
DWORD ReadWholeFile(const std::string& path, std::string& bytes, std::string& message);
// Replaces path with bytes through temporary file tempPath beside it, flushed before the
// rename; on failure the temporary file is removed and path is as it was.
DWORD ReplaceFileContents(const std::string& path, const std::string& tempPath, std::string_view bytes,
                          std::string& message);
}  // namespace qel
