// File attributes of an entry from its host system and external attributes: DOS-like hosts
// store the FILE_ATTRIBUTE_* bits themselves, the others a Unix mode in the upper 16 bits.
// Pure functions; any thread.
#pragma once

#include "win32/types.h"

namespace qel::package {
DWORD EntryAttributes(int hostSystem, DWORD externalAttributes);

// Whether a Unix-mode host marks the entry as a symbolic link (written as a plain file).
bool IsSymbolicLink(int hostSystem, DWORD externalAttributes);
}  // namespace qel::package
