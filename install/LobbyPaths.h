// The lobby's paths, each composed into a zero-filled 260-byte buffer: its install directory
// (the registry's GamePlaza value Path) and the files of its "Download" directory. A path that
// does not fit 259 characters is refused (false, the buffer empty): a cut path would name
// another file.
#pragma once

#include "win32/types.h"

// False, too, when Path is missing or empty: the install directory would be the root of the
// file system.
bool ReadInstallDir(char (&szInstallDir)[MAX_PATH]);

// "<install directory>\Download\<file name>".
bool ComposeDownloadPath(char (&szPath)[MAX_PATH], const char* pszInstallDir, const char* pszFileName);
