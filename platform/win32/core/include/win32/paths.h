// The one place where a Win32 path becomes a POSIX path:
//   - '\' becomes '/', stepping over double-byte characters (a trail byte 0x5C stays);
//   - the code page 936 text becomes UTF-8 for the kernel;
//   - "X:" maps to a directory only when a setting names one (the environment variable
//     QEL_DRIVE_X, or SetDriveMapping); otherwise the path fails with ERROR_PATH_NOT_FOUND;
//   - a leading '\' or '/' is the root of the file system; anything else is relative to the
//     current directory, as the kernel resolves it.
// Any thread.
#pragma once

#include <string>

#include "win32/types.h"

namespace qel {
// Maps path; on failure sets the last error (ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME) and
// returns false.
QEL_API bool MapPath(const char* win32Path, std::string& posixPath);
// Names (or with null, forgets) the directory that the drive letter stands for.
QEL_API void SetDriveMapping(char driveLetter, const char* posixDirectory);
// The current directory as code page 936 text, in POSIX form.
QEL_API std::string CurrentDirectory();
}  // namespace qel

WINBASEAPI DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
WINBASEAPI BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName);
