// The move of a file that a handle holds over a target, checked on the names themselves: the
// file at the source name replaces the target only when it is the held file. Where the target
// exists, the two names are exchanged in one step and the held file looked for at the target's
// name; anything else there is exchanged back, so the target's file is never lost to whatever
// was put at the source's name. Any thread.
#pragma once

#include "win32/types.h"

namespace qel {
// TRUE once the held file is at lpNewFileName and what stood there is deleted. FALSE with
// ERROR_FILE_INVALID when the file at lpExistingFileName is not the held one (both names then
// as they were), else with the errors MoveFileExA (MOVEFILE_REPLACE_EXISTING) gives.
QEL_API BOOL MoveHeldFileA(HANDLE hHeld, LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
}  // namespace qel
