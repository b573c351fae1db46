// The file that a finished transfer made, opened at a name for reading: the name itself
// (a symbolic link there is never followed), a regular file (nothing that could block the
// open or be something else), and only when the open handle's file has the identity that the
// worker recorded for what it wrote and moved. Everything after the check reads or runs that
// handle, so a file put at the name, before or after the check, is never acted on. UI thread.
#pragma once

#include "transfer/DownLoadStatus.h"
#include "win32/types.h"

// The handle (read-only, shared for reading), or INVALID_HANDLE_VALUE. *ppszCause says why
// when something else stands at the name (another file, a link, no regular file): a text in
// code page 936 for the installation's failure notice. It is null when nothing is there.
HANDLE OpenDownLoadedFile(const char* pszPath, const tagFileIdentity* pIdentity, const char** ppszCause);
