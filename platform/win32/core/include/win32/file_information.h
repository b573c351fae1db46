// What a handle tells of its file, and the open of a name itself:
//   - GetFileInformationByHandle gives the attributes, times, size, link count and the file's
//     identity: the volume serial number (the low 32 bits of the device number) and the file
//     index (the inode number). Two handles reach one file when all three agree. Hidden and
//     system, which live in an extended attribute, are not among the attributes.
//   - CreateFileA with FILE_FLAG_OPEN_REPARSE_POINT opens the name as it stands: a symbolic link
//     there is opened itself, not followed, and reports FILE_ATTRIBUTE_REPARSE_POINT. The
//     platform opens a name so for querying only (no access asked, OPEN_EXISTING); other
//     access or dispositions fail with ERROR_INVALID_PARAMETER.
// Any thread, one call at a time per handle.
#pragma once

#include "win32/files.h"
#include "win32/types.h"

#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;

WINBASEAPI BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
