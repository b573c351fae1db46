// tagDownLoadRequest: the fixed 912-byte record with which the lobby asks for one transfer.
// Its layout crosses the module boundary and is fixed byte for byte: no gaps, 16-bit kind id
// at offset 910. Texts are zero-terminated code page 936 strings in fixed buffers.
#pragma once

#include <cstddef>

#include "win32/types.h"

#pragma pack(push, 1)
struct tagDownLoadRequest {
    BYTE cbHoldOnFailure;      // nonzero: a failed transfer keeps its slot until cancelled
    BYTE cbUpdate;             // nonzero: a transfer for the lobby itself
    char szTitle[128];         // display name of the package
    char szPackageFile[260];   // file name stored in szSavePath
    char szSavePath[260];      // target directory, without a trailing separator
    char szDownLoadUrl[260];   // address of the file
    WORD wKindID;              // kind id; 0xFFFF marks a free slot and is no valid id
};
#pragma pack(pop)

static_assert(sizeof(tagDownLoadRequest) == 912, "the request record is 912 bytes");
static_assert(offsetof(tagDownLoadRequest, cbHoldOnFailure) == 0);
static_assert(offsetof(tagDownLoadRequest, cbUpdate) == 1);
static_assert(offsetof(tagDownLoadRequest, szTitle) == 2);
static_assert(offsetof(tagDownLoadRequest, szPackageFile) == 130);
static_assert(offsetof(tagDownLoadRequest, szSavePath) == 390);
static_assert(offsetof(tagDownLoadRequest, szDownLoadUrl) == 650);
static_assert(offsetof(tagDownLoadRequest, wKindID) == 910);
