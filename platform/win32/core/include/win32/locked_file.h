// A file made afresh for one handle alone, for data that must neither mix with another
// writer's nor reach any other file through a link at its name (a download's temporary file).
//
// qel::CreateLockedFileA creates the file with O_CREAT | O_EXCL | O_NOFOLLOW, for reading and
// writing, and holds an exclusive flock on it for the handle's life: other processes honour
// the lock as well as other handles of this one. An entry already at the name is a leftover:
// a file that nobody holds is removed and the file made anew; a symbolic link, a pipe or a
// socket is removed itself, never followed. A file that another handle holds fails the call
// with ERROR_SHARING_VIOLATION and stays as it is; a directory or a read-only file at the name
// stays and fails it with ERROR_ACCESS_DENIED.
//
// The handle shares delete access only: its holder moves or deletes the file by name before it
// closes the handle, so that the name it moves or deletes is never a file that somebody else
// has made there since. Any thread.
#pragma once

#include "win32/types.h"

namespace qel {
// The handle, or INVALID_HANDLE_VALUE with the last error set.
QEL_API HANDLE CreateLockedFileA(LPCSTR lpFileName);
}  // namespace qel
