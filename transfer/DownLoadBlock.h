// What every request of a download worker shares: the block read per step (also the first
// block that is checked) and the flags of its requests.
#pragma once

#include "afx/internet.h"
#include "win32/types.h"

constexpr UINT kDownLoadBlockSize = 4096;
// The ASCII flag is the session's own default; it concerns FTP transfers only, so an HTTP
// body, the package here, arrives byte for byte.
constexpr DWORD kDownLoadOpenFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_ASCII;
