// The registry keys the installation reads, and paths composed into 260-byte buffers.
#pragma once

#include "win32/types.h"

extern const char* const kGamePlazaKey;  // Software\qelGame\GamePlaza: value Path
extern const char* const kUpdataInfoKey; // Software\qelGame\UpdataInfo: the update bookkeeping

// Formats into the zero-filled buffer; false, with the buffer empty, when the result does not
// fit 259 characters: a cut path would name another file.
bool ComposePath(char (&szPath)[MAX_PATH], const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
