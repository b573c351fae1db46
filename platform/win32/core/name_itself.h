// CreateFileA's open of a name as it stands (FILE_FLAG_OPEN_REPARSE_POINT): a symbolic link
// there is opened itself. Platform-internal; path is already mapped.
#pragma once

#include <string>

#include "win32/types.h"

namespace qel {
HANDLE OpenNameItself(const std::string& path, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD dwCreationDisposition);
}  // namespace qel
