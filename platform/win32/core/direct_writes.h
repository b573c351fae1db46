// Writes that go straight to the disk, around the page cache (FILE_FLAG_NO_BUFFERING), where
// the file system can. Platform-internal; any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace qel {
// Asks for direct writes on the descriptor; a file system without them keeps the page cache.
void RequestDirectWrites(int fd);
// write(2), but a write that direct I/O refuses (not aligned) turns direct writes off for the
// descriptor and goes through the page cache, as do all later ones.
ssize_t WriteDirectOrBuffered(int fd, const void* data, size_t size);
}  // namespace qel
