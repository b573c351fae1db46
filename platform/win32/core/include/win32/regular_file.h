// The open of a file that must be a regular file and nothing else: the name itself is opened,
// never a link's target (O_NOFOLLOW), without waiting for a FIFO or a device (O_NONBLOCK), and
// whatever is not a regular file is refused after the open, on the descriptor. A caller that
// checks the file (its identity, its contents) checks the very file it then reads or runs.
// Any thread.
#pragma once

#include "win32/types.h"

namespace qel {
// A read-only handle with the share mode given, or INVALID_HANDLE_VALUE with the last error
// set: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when nothing is there, ERROR_CANT_RESOLVE_FILENAME
// for a symbolic link, ERROR_ACCESS_DENIED for a directory, ERROR_BAD_FILE_TYPE for anything
// else that is no regular file, ERROR_SHARING_VIOLATION when an open handle forbids reading.
QEL_API HANDLE OpenRegularFileA(LPCSTR lpFileName, DWORD dwShareMode);
}  // namespace qel
