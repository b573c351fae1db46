// The identity of a file as an open handle reaches it: what the download worker records of the
// file it moved into place, and what the installation compares with the file it opens there.
#pragma once

#include "win32/file_information.h"
#include "win32/types.h"

// The file a finished transfer wrote and moved to its target, as its handle saw it last: the
// volume and file index (device and inode), its size and last write time. The installation
// acts on the target only while the file it opens there has this identity, so a file put at
// the name afterwards, however like the download, is never installed or run.
struct tagFileIdentity {
    DWORD dwVolumeSerialNumber;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    FILETIME ftLastWriteTime;
};

// The identity of the file that the open handle reaches; false when it cannot be queried.
inline bool QueryFileIdentity(HANDLE hFile, tagFileIdentity& Identity) {
    BY_HANDLE_FILE_INFORMATION Information {};
    if (!GetFileInformationByHandle(hFile, &Information)) return false;
    Identity = {Information.dwVolumeSerialNumber, Information.nFileIndexHigh, Information.nFileIndexLow,
                Information.nFileSizeHigh, Information.nFileSizeLow, Information.ftLastWriteTime};
    return true;
}

inline bool IsSameFileIdentity(const tagFileIdentity& Identity, const tagFileIdentity& OtherIdentity) {
    return Identity.dwVolumeSerialNumber == OtherIdentity.dwVolumeSerialNumber &&
           Identity.nFileIndexHigh == OtherIdentity.nFileIndexHigh &&
           Identity.nFileIndexLow == OtherIdentity.nFileIndexLow &&
           Identity.nFileSizeHigh == OtherIdentity.nFileSizeHigh &&
           Identity.nFileSizeLow == OtherIdentity.nFileSizeLow &&
           Identity.ftLastWriteTime.dwLowDateTime == OtherIdentity.ftLastWriteTime.dwLowDateTime &&
           Identity.ftLastWriteTime.dwHighDateTime == OtherIdentity.ftLastWriteTime.dwHighDateTime;
}
