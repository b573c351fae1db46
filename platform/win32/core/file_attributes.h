// The attributes that a file gets when it is created, shared by the calls that create files.
// Platform-internal; any thread.
#pragma once

#include <sys/stat.h>

#include "win32/types.h"

namespace qel {
// A new file gets its hidden and system bits and its read-only state; a replaced one also
// loses the bits it had. st is the file's state before the change.
void ApplyCreationAttributes(int fd, const struct stat& st, DWORD flagsAndAttributes, bool replaced);
}  // namespace qel
