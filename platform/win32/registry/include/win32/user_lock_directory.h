// Where the module keeps the lock files of a user's own: the runtime directory when it is one
// of this user's alone, else the directory of the registry file. Any thread.
#pragma once

#include <string>

#include "win32/types.h"

namespace qel {
// $XDG_RUNTIME_DIR when it is an absolute path to a directory of this user that no one else
// may enter (mode 0700), else the registry file's directory, made for the user alone (0700)
// when missing. Read from the environment at the time of the call.
QEL_API std::string UserLockDirectory();
}  // namespace qel
