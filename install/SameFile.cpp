/*
 * Compares two names by the identity the file system reports, not by their spelling, so hard links
 * to one file match.
 */
#include "install/SameFile.h"

#include "win32/file_information.h"

namespace {
// The name's own file, a link included; nothing is read.
bool QueryNameItself(const char* pszPath, BY_HANDLE_FILE_INFORMATION& FileInformation) {
    // Access 0 is enough to query attributes and the index, and full sharing keeps this handle
    // from blocking other users of the file.
    HANDLE hFile = CreateFileA(pszPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    BOOL bQueried = GetFileInformationByHandle(hFile, &FileInformation);
    CloseHandle(hFile);
    return bQueried && (FileInformation.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}
}  // namespace

bool IsSameFile(const char* pszPath, const char* pszOtherPath) {
    BY_HANDLE_FILE_INFORMATION FileInformation {};
    BY_HANDLE_FILE_INFORMATION OtherInformation {};
    if (!QueryNameItself(pszPath, FileInformation) || !QueryNameItself(pszOtherPath, OtherInformation)) return false;
    // The 64-bit index comes in two halves and is unique only within its volume, hence the serial
    // number.
    return FileInformation.dwVolumeSerialNumber == OtherInformation.dwVolumeSerialNumber &&
           FileInformation.nFileIndexHigh == OtherInformation.nFileIndexHigh &&
           FileInformation.nFileIndexLow == OtherInformation.nFileIndexLow;
}
