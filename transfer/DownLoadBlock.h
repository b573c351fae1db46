// What every request of a download worker shares: the block read per step (also the first
// block that is checked) and the flags of its requests.
#pragma once

#include "afx/internet.h"
#include "win32/types.h"

constexpr UINT kDownLoadBlockSize = 4096;
constexpr DWORD kDownLoadOpenFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_ASCII;
