// The base directory's file calls on a directory already reached: the leaf is one component,
// never followed when it is a link. Platform-internal; any thread.
#pragma once

#include <sys/stat.h>

#include <string>

#include "win32/types.h"

namespace qel {
// A new file in the directory; st is its state as created.
HANDLE CreateNewFileAt(int directory, const std::string& leaf, DWORD attributes, struct stat& st);
// A new file in the directory without a name; ERROR_NOT_SUPPORTED where none can be made, with
// refusedByFileSystem set when it is the directory's file system that has none.
HANDLE CreateUnnamedFileAt(int directory, DWORD attributes, struct stat& st, bool& refusedByFileSystem);
// The rename with MoveFileExA's checks; knownSource, when given, is the source's identity.
BOOL RenameAt(int fromDirectory, const std::string& fromLeaf, int toDirectory, const std::string& toLeaf,
              const struct stat* knownSource);
}  // namespace qel
